// How much more memory this process may take before it is killed, made to
// swap or refused: the bound that decides whether a run's values and the
// sort's scratch are held in memory or spilled to a temporary file.
#ifndef GAPFIND_PLATFORM_MEMORY_BUDGET_H
#define GAPFIND_PLATFORM_MEMORY_BUDGET_H

#include <cstdint>
#include <optional>
#include <string>

namespace gap::detail {

// The bytes the process may still add to what it holds in memory, from the
// tightest of the sources the system has; std::nullopt where none of them
// sets a bound. Never throws.
std::optional<std::uint64_t> memory_budget() noexcept;

#ifdef __linux__
// The same, from the files under the folder root in place of the system's
// own ("" for those): a test's made-up /proc and control groups.
std::optional<std::uint64_t>
memory_budget_under(const std::string &root) noexcept;
#endif

} // namespace gap::detail

#endif
