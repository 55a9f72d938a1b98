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

#ifdef _WIN32
// What Windows' calls gave, as they give it: the commit the system can still
// grant (MEMORYSTATUSEX's ullAvailPageFile; std::nullopt where the call
// failed), the memory limits of the job the process runs in
// (JOBOBJECT_EXTENDED_LIMIT_INFORMATION's LimitFlags, ProcessMemoryLimit and
// JobMemoryLimit; flags 0 outside a job or where the query failed) and the
// commit the process holds (PROCESS_MEMORY_COUNTERS_EX's PrivateUsage; 0
// where the call failed).
struct Windows_Memory {
  std::optional<std::uint64_t> commit_available;
  std::uint32_t job_limit_flags = 0;
  std::uint64_t process_memory_limit = 0;
  std::uint64_t job_memory_limit = 0;
  std::uint64_t private_usage = 0;
};

// The budget those give: the tightest of the commit and the room the job's
// limits leave above what the process holds. memory_budget() is this over
// the system's own calls.
std::optional<std::uint64_t>
memory_budget_from(const Windows_Memory &reported) noexcept;
#endif

} // namespace gap::detail

#endif
