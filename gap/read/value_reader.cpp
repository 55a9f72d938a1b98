#include "gap/read/value_reader.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string_view>
#include <utility>

#include "gap/read/source.h"
#include "gap/read/token_syntax.h"
#include "gap/read/value_scanner.h"

namespace gap::detail {
namespace {

// A byte-order mark takes up to this many bytes at the start of the input.
constexpr std::size_t byte_order_mark_bytes = utf8_byte_order_mark.size();

enum class Encoding : unsigned char { utf8, utf8_with_mark, utf16 };

// What the input's first bytes say of its encoding. Editors on Windows often
// start UTF-8 with a byte-order mark, and UTF-16 always with one.
Encoding encoding_of(std::string_view start) {
  if (start.starts_with(utf8_byte_order_mark)) {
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

// Feeds `scanner` the input block by block until it has read enough or the
// input ends or fails. `block` has room for max(block_bytes,
// byte_order_mark_bytes) bytes. Throws std::bad_alloc where an open token's
// bytes cannot be kept.
void read_blocks(Byte_Source &source, Value_Scanner &scanner,
                 const Block_Buffer &block, std::size_t block_bytes) {
  char *const start = block.start();
  Byte_Source::Block got = read_first_block(
      source, start, std::max(block_bytes, byte_order_mark_bytes));
  std::size_t skip = 0;
  switch (encoding_of(std::string_view(start, got.bytes))) {
  case Encoding::utf16:
    scanner.fail_utf16();
    return;
  case Encoding::utf8_with_mark:
    skip = byte_order_mark_bytes;
    break;
  case Encoding::utf8:
    break;
  }
  for (;; skip = 0) {
    if (got.os_error != 0) {
      scanner.fail_read(got.os_error);
      return;
    }
    if (got.bytes == 0) {
      scanner.end_input();
      return;
    }
    block.end_at(got.bytes);
    if (scanner.scan(start + skip, start + got.bytes)) {
      return;
    }
    got = source.read(start, block_bytes);
  }
}

} // namespace

Error read_values(Byte_Source &source, Value_Store &values,
                  std::size_t block_bytes, Plain_Run_Function runs) {
  Value_Scanner scanner(source.size_bound(), block_bytes, runs, values);
  try {
    const Block_Buffer block(std::max(block_bytes, byte_order_mark_bytes));
    if (!block.ok()) {
      scanner.fail_out_of_memory();
      return std::move(scanner).take();
    }
    read_blocks(source, scanner, block, block_bytes);
  } catch (const std::bad_alloc &) {
    scanner.fail_out_of_memory();
  }
  return std::move(scanner).take();
}

} // namespace gap::detail
