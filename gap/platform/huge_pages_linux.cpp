// Linux: transparent huge pages, asked for by madvise. The system may be set
// to give them only where asked (the "madvise" mode) or never; either way
// the advice is safe.
//
// Advice alone, without populating the pages at once: that spares the
// faults but not the zeroing of every page, which is most of their cost
// (bench/NOTES.md).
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
