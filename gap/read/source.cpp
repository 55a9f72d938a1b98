/*
 * Allocates a block's margin, bytes, end mark and tail as one zeroed array.
 */
#include "gap/read/source.h"

#include <new>

namespace gap::detail {

Block_Buffer::Block_Buffer(std::size_t capacity)
    : memory_(new (std::nothrow) char[block_margin_bytes + capacity + 1 +
                                      block_tail_bytes]()) {}

} // namespace gap::detail
