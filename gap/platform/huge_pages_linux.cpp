// Linux: transparent huge pages, asked for by madvise. The system may be set
// to give them only where asked (the "madvise" mode) or never; either way
// the advice is safe.
//
// Chosen by measurement in fresh processes on random values (median, then
// slowest run, ms): at 10^7 over 21 runs, this advice 555/680, no advice
// 673/725, small pages populated at once with MADV_POPULATE_WRITE 624/681,
// huge pages populated at once 583/771; at 10^8 over 5 runs, 6046/6551,
// 6442/6689, 6142/6245 and 6833/6920. Populating at once spares the faults
// but not the zeroing of every page, which is most of their cost.
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "gap/platform/huge_pages.h"

namespace gap::detail {
namespace {

// Ranges smaller than one huge page hold none.
constexpr std::size_t huge_page_bytes = std::size_t{1} << 21;

} // namespace

// madvise takes whole pages: the range runs from the page of its first
// byte, so that a huge page can start where a large allocation starts (its
// allocator's header shares that page), to the last page it covers whole.
// Advice on a page shared with other data changes only how the page is
// backed, never what it holds.
void advise_huge_pages(void *start, std::size_t bytes) noexcept {
  if (bytes < huge_page_bytes) {
    return;
  }
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t lead =
      reinterpret_cast<std::uintptr_t>(start) & (page - 1);
  const std::size_t length = (lead + bytes) & ~(page - 1);
  // A refusal only leaves small pages, which work as well.
  static_cast<void>(
      madvise(static_cast<char *>(start) - lead, length, MADV_HUGEPAGE));
}

} // namespace gap::detail
