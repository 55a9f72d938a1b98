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

// A turn at the memory group whose limit bounds this process: while one is
// held, no other run holds one in that group, so that the spilled sorts of
// runs started together in one group take its memory one after another
// instead of all thrashing its page cache at once. Made, it waits for the
// turn; where no group with a limit is found or can be locked (and on
// systems without groups), it holds nothing and waits for nothing. The
// turn ends with the object, or with the process. Never throws.
class Memory_Group_Turn {
public:
  Memory_Group_Turn() noexcept;
  ~Memory_Group_Turn();
  Memory_Group_Turn(const Memory_Group_Turn &) = delete;
  Memory_Group_Turn &operator=(const Memory_Group_Turn &) = delete;

private:
  [[maybe_unused]] int descriptor_ = -1; // the group's folder, locked
};

#ifdef __linux__
// The same, from the files under the folder root in place of the system's
// own ("" for those): a test's made-up /proc and control groups.
std::optional<std::uint64_t>
memory_budget_under(const std::string &root) noexcept;
#endif

} // namespace gap::detail

#endif
