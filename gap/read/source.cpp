/*
 * Copies a string out block by block, and allocates the zeroed memory that blocks are read into.
 */
#include "gap/read/source.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace gap::detail {

Byte_Source::Block Memory_Source::read(char *into, std::size_t capacity) {
  const std::size_t bytes = std::min(capacity, rest_.size());
  std::memcpy(into, rest_.data(), bytes);
  rest_.remove_prefix(bytes);
  // With rest_ used up this gives zero bytes and no error, which readers take as the end.
  return {bytes, 0};
}

// The 1 leaves room for the end mark after a full block; the final () zeroes the margins.
Block_Buffer::Block_Buffer(std::size_t capacity)
    : memory_(new (std::nothrow) char[block_margin_bytes + capacity + 1 +
                                      block_tail_bytes]()) {}

} // namespace gap::detail
