// Blocks for the readers' tests, laid out as read_values lays out its own.
#ifndef GAPFIND_TESTS_READ_BLOCK_OF_H
#define GAPFIND_TESTS_READ_BLOCK_OF_H

#include <algorithm>
#include <string_view>

#include "gap/read/source.h"

// A block holding `text`, every byte around it `around`: zero, as
// read_values keeps them, or a digit, which no token reader may take as
// part of a token.
inline gap::detail::Block_Buffer block_of(std::string_view text,
                                          char around = '\0') {
  gap::detail::Block_Buffer block(text.size());
  char *const start = block.start();
  std::fill_n(start - gap::detail::block_margin_bytes,
              gap::detail::block_margin_bytes, around);
  std::copy(text.begin(), text.end(), start);
  block.end_at(text.size());
  std::fill_n(start + text.size() + 1, gap::detail::block_tail_bytes, around);
  return block;
}

#endif
