#include "gap/read/value_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "gap/read/plain_token.h"
#include "gap/read/value_scanner.h"

namespace gap::detail {
namespace {

// A byte-order mark takes up to this many bytes at the start of the input.
constexpr std::size_t byte_order_mark_bytes = 3;

enum class Encoding : unsigned char { utf8, utf8_with_mark, utf16 };

// What the input's first bytes say of its encoding. Editors on Windows often
// start UTF-8 with a byte-order mark, and UTF-16 always with one.
Encoding encoding_of(std::string_view start) {
  if (start.starts_with("\xef\xbb\xbf")) {
    return Encoding::utf8_with_mark;
  }
  if (start.starts_with("\xff\xfe") || start.starts_with("\xfe\xff")) {
    return Encoding::utf16;
  }
  return Encoding::utf8;
}

// Reads the input's first bytes into block[0, capacity), capacity being at
// least byte_order_mark_bytes: as many reads as it takes to hold a whole
// byte-order mark, unless the input ends or fails first.
Byte_Source::Block read_first_block(Byte_Source &source, char *block,
                                    std::size_t capacity) {
  Byte_Source::Block first;
  while (first.bytes < byte_order_mark_bytes) {
    const Byte_Source::Block got =
        source.read(block + first.bytes, capacity - first.bytes);
    if (got.os_error != 0) {
      return got;
    }
    if (got.bytes == 0) {
      break;
    }
    first.bytes += got.bytes;
  }
  return first;
}

// Feeds `reader` the input block by block until it has read enough or the
// input ends or fails. `block` has room for max(block_bytes,
// byte_order_mark_bytes) bytes and the end mark. Throws std::bad_alloc as
// Value_Scanner::scan does.
void read_blocks(Byte_Source &source, Value_Scanner &reader, char *block,
                 std::size_t block_bytes) {
  Byte_Source::Block got = read_first_block(
      source, block, std::max(block_bytes, byte_order_mark_bytes));
  std::size_t skip = 0;
  switch (encoding_of(std::string_view(block, got.bytes))) {
  case Encoding::utf16:
    reader.fail_utf16();
    return;
  case Encoding::utf8_with_mark:
    skip = byte_order_mark_bytes;
    break;
  case Encoding::utf8:
    break;
  }
  for (;; skip = 0) {
    if (got.os_error != 0) {
      reader.fail_read(got.os_error);
      return;
    }
    if (got.bytes == 0) {
      reader.end_input();
      return;
    }
    block[got.bytes] = block_end_mark;
    if (reader.scan(block + skip, block + got.bytes)) {
      return;
    }
    got = source.read(block, block_bytes);
  }
}

} // namespace

Byte_Source::Block Memory_Source::read(char *into, std::size_t capacity) {
  const std::size_t bytes = std::min(capacity, rest_.size());
  std::memcpy(into, rest_.data(), bytes);
  rest_.remove_prefix(bytes);
  return {bytes, 0};
}

Read_Result read_values(Byte_Source &source, std::size_t block_bytes,
                        Plain_Run_Function runs) {
  Value_Scanner reader(source.size_bound(), runs);
  try {
    // The margin, the block, its end mark and the bytes the readers load
    // after that. Zeroed, so that the margins on either side of the block,
    // which the plain readers load but never use, hold no unset bytes, and no
    // digits that a run reader could take as part of a token at the block's
    // start. Not thrown: the C++ runtime sets aside memory to throw in at
    // start, and where memory is so short that even that failed, a throw
    // would end the program.
    constexpr std::size_t margin =
        std::max(plain_token_margin, plain_run_margin);
    const std::unique_ptr<char[]> buffer(new (
        std::nothrow) char[margin +
                           std::max(block_bytes, byte_order_mark_bytes) + 1 +
                           std::max(plain_token_margin, plain_run_window)]());
    if (buffer == nullptr) {
      reader.fail_out_of_memory();
      return std::move(reader).take();
    }
    read_blocks(source, reader, buffer.get() + margin, block_bytes);
  } catch (const std::bad_alloc &) {
    reader.fail_out_of_memory();
  }
  return std::move(reader).take();
}

} // namespace gap::detail
