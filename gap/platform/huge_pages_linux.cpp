// Linux: transparent huge pages, asked for by madvise, and backed ahead of
// use by MADV_POPULATE_WRITE (Linux 5.14). The system may be set to give
// huge pages only where asked (the "madvise" mode) or never; either way the
// advice is safe, and on a kernel without MADV_POPULATE_WRITE the pages come
// as they are written.
//
// Huge pages spare most page faults and crowd the address cache less, but on
// a virtual machine whose balloon hands free 2 MiB blocks back to the host,
// a huge page the host has dropped costs several times what the small pages
// that fill it do. So each huge page is backed and timed on its own, and
// the first slow one sends the rest of the array to small pages
// (bench/NOTES.md).
#include <algorithm>
#include <chrono>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "gap/platform/huge_pages.h"

// Debian 12's headers know it; older ones may not.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace gap::detail {
namespace {

// Ranges smaller than one huge page hold none.
constexpr std::size_t huge_page_bytes = std::size_t{1} << 21;

// Far above what zeroing a huge page the system holds costs, far below
// what one it must first fetch from the host does.
constexpr std::chrono::microseconds slow_huge_page{1000};

std::uintptr_t address(const void *p) {
  return reinterpret_cast<std::uintptr_t>(p);
}

} // namespace

// madvise takes whole pages: the range runs from the page of its first
// byte, so that a huge page can start where a large allocation starts (its
// allocator's header shares that page), to the last page it covers whole.
// Advice on a page shared with other data, and backing it, changes only how
// the page is backed, never what it holds.
Page_Backing::Page_Backing(void *start, std::size_t bytes) noexcept {
  if (bytes < huge_page_bytes) {
    return;
  }
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t lead = address(start) & (page - 1);
  const std::size_t length = (lead + bytes) & ~(page - 1);
  char *const first = static_cast<char *>(start) - lead;
  // A refusal only leaves small pages, faulted in as they are written.
  if (madvise(first, length, MADV_HUGEPAGE) == 0) {
    next_ = first;
    end_ = first + length;
  }
}

void Page_Backing::back_to(const void *end) noexcept {
  const std::uintptr_t until =
      std::min(address(end), address(end_)); // 0 when nothing was advised
  while (address(next_) < until) {
    const std::uintptr_t step_end =
        std::min((address(next_) + huge_page_bytes) & ~(huge_page_bytes - 1),
                 address(end_));
    const auto bytes = static_cast<std::size_t>(step_end - address(next_));
    // Only a step of one whole huge page says how long huge pages take.
    const bool whole = bytes == huge_page_bytes;
    const auto begin = std::chrono::steady_clock::now();
    if (madvise(next_, bytes, MADV_POPULATE_WRITE) != 0) {
      next_ = end_; // no backing ahead: the pages come as they are written
      return;
    }
    const auto took = std::chrono::steady_clock::now() - begin;
    next_ += bytes;
    if (huge_ && whole && took > slow_huge_page && next_ != end_) {
      static_cast<void>(madvise(next_, static_cast<std::size_t>(end_ - next_),
                                MADV_NOHUGEPAGE));
      huge_ = false;
    }
  }
}

} // namespace gap::detail
