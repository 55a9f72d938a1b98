// Backing large arrays with memory: huge pages where the system has them at
// hand, small pages where a huge page would take longer to come than the
// small ones it replaces.
#ifndef GAPFIND_PLATFORM_HUGE_PAGES_H
#define GAPFIND_PLATFORM_HUGE_PAGES_H

#include <cstddef>

namespace gap::detail {

// The pages of one array, not yet touched, backed ahead of the writes that
// would otherwise fault them in one by one. Only a hint to the system:
// where it has no huge pages, or refuses, the pages come as they are
// written. Never fails.
class Page_Backing {
public:
  Page_Backing() = default;

  // Asks that the pages of [start, start + bytes) be huge pages; none of
  // them is backed yet.
  Page_Backing(void *start, std::size_t bytes) noexcept;

  // Backs the array's pages up to `end` (or its end, if that comes first)
  // now, one huge page at a time, each timed. After a huge page that took
  // as long as the system takes to fault one in from a host that had
  // reclaimed it (a virtual machine's balloon hands free memory back), the
  // rest of the array is backed with small pages, which come at a steady
  // cost.
  void back_to(const void *end) noexcept;

private:
  char *next_ = nullptr; // the first byte not yet backed
  char *end_ = nullptr;  // the end of the pages advised
  bool huge_ = true;     // whether the pages not yet backed are to be huge
};

} // namespace gap::detail

#endif
