// Backing large arrays with memory: huge pages where the system has them ready,
// small pages where a huge page would take longer to arrive than the small ones
// it replaces.
#ifndef GAPFIND_PLATFORM_HUGE_PAGES_H
#define GAPFIND_PLATFORM_HUGE_PAGES_H

#include <cstddef>

namespace gap::detail {

// The pages of one untouched array, backed ahead of the writes that would
// otherwise fault them in one by one. Only a hint: where the system has no huge
// pages, or refuses, pages are faulted in as written. Never fails.
class Page_Backing {
public:
  Page_Backing() = default;

  // Asks for [start, start + bytes) in huge pages; none is backed yet.
  Page_Backing(void *start, std::size_t bytes) noexcept;

  // Backs the array's pages up to `end` (or the array's end, if sooner) now,
  // one huge page at a time, each timed. After a huge page that took as long as
  // faulting one in from a host that had reclaimed it (a virtual machine's
  // balloon returns free memory to the host), the rest of the array takes small
  // pages, whose cost is steady.
  void back_to(const void *end) noexcept;

private:
  char *next_ = nullptr; // the first byte not yet backed
  char *end_ = nullptr;  // the end of the pages advised
  bool huge_ = true;     // whether the pages not yet backed are to be huge
};

} // namespace gap::detail

#endif
