// Asking the system to back large arrays with huge pages.
#ifndef GAPFIND_PLATFORM_HUGE_PAGES_H
#define GAPFIND_PLATFORM_HUGE_PAGES_H

#include <cstddef>

namespace gap::detail {

// Asks that the pages of [start, start + bytes), not yet touched, be huge
// pages, so that filling tens of megabytes faults a few times per 2 MiB
// rather than once per 4 KiB. Only a hint: where the system has no such
// thing, or refuses, nothing changes. Never fails.
void advise_huge_pages(void *start, std::size_t bytes) noexcept;

} // namespace gap::detail

#endif
