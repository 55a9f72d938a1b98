// The value reader's input: a source of bytes, read block by block into memory
// laid out for the fast paths.
#ifndef GAPFIND_READ_SOURCE_H
#define GAPFIND_READ_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace gap::detail {

// Bytes that arrive block by block: a file, or memory in tests and fuzzing.
class Byte_Source {
public:
  struct Block {
    std::size_t bytes = 0; // 0 with os_error 0: the end of the input
    int os_error = 0;      // errno of a failed read
  };

  Byte_Source() = default;
  Byte_Source(const Byte_Source &) = delete;
  Byte_Source &operator=(const Byte_Source &) = delete;

  // Reads up to `capacity` bytes into `into`: what is available, which may be
  // fewer, blocking only while nothing is.
  virtual Block read(char *into, std::size_t capacity) = 0;

  // An upper bound on the bytes left to read, where known. It bounds the values
  // the file can hold, so a huge count over a small file reserves only what the
  // file can fill.
  [[nodiscard]] virtual std::optional<std::uint64_t> size_bound() const = 0;

protected:
  ~Byte_Source() = default;
  Byte_Source(Byte_Source &&) = default;
  Byte_Source &operator=(Byte_Source &&) = default;
};

// A block as the readers take it: block_margin_bytes before its first byte,
// then its bytes, block_end_mark just past the last, then block_tail_bytes;
// every byte outside the block's own is zero.

// A token's digits are loaded through a 16-byte load ending at its last digit,
// which may lie just after the block's start; the run readers look up to 32
// bytes back from a zero-padded token's end. The margin's zero bytes are never
// part of a token.
inline constexpr std::size_t block_margin_bytes = 32;

// Neither a digit nor white space: ends every scan of digits or white space at
// the block's end without a bounds check of its own.
inline constexpr char block_end_mark = '\0';

// The run readers load a 64-byte chunk from where they read, which may be the
// end mark, and the byte after it; the token readers load 16 bytes from a
// token's start, which may lie just before the end mark.
inline constexpr std::size_t block_tail_bytes = 64;

// Memory for a block of up to `capacity` bytes, laid out as above.
class Block_Buffer {
public:
  // Zeroed. Failure does not throw: the runtime reserves memory for throwing at
  // start, and where even that failed a throw would end the program. ok() says
  // whether the memory was allocated.
  explicit Block_Buffer(std::size_t capacity);

  [[nodiscard]] bool ok() const { return memory_ != nullptr; }

  // The block's first byte.
  [[nodiscard]] char *start() const {
    return memory_.get() + block_margin_bytes;
  }

  // Ends the block after its first `bytes` bytes.
  void end_at(std::size_t bytes) const { start()[bytes] = block_end_mark; }

private:
  std::unique_ptr<char[]> memory_;
};

} // namespace gap::detail

#endif
