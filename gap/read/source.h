// What the value reader reads from: a source of bytes, which it reads block
// by block into memory laid out for its fast paths.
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

  // Reads up to `capacity` bytes into `into`: as many as are there, which
  // may be fewer, waiting only while there are none.
  virtual Block read(char *into, std::size_t capacity) = 0;

  // At least as many bytes as are left to read, when that is known. It bounds
  // how many values the file can hold, so a huge count over a small file
  // reserves no more than the file can fill.
  [[nodiscard]] virtual std::optional<std::uint64_t> size_bound() const = 0;

protected:
  ~Byte_Source() = default;
  Byte_Source(Byte_Source &&) = default;
  Byte_Source &operator=(Byte_Source &&) = default;
};

// The bytes of a string, served in blocks of whatever size the reader asks.
class Memory_Source final : public Byte_Source {
public:
  explicit Memory_Source(std::string_view bytes) : rest_(bytes) {}

  Block read(char *into, std::size_t capacity) override;
  [[nodiscard]] std::optional<std::uint64_t> size_bound() const override {
    return rest_.size();
  }

private:
  std::string_view rest_;
};

// A block as the readers take it: block_margin_bytes before its first byte,
// then its bytes, block_end_mark just past the last, and block_tail_bytes
// after that, every byte outside the block's own zero.

// The readers read a token's digits back through a 16-byte load that ends at
// its last digit, which may lie just after the block's start, and the run
// readers look up to 32 bytes back from a zero-padded token's end; zero
// bytes there are never part of a token.
inline constexpr std::size_t block_margin_bytes = 32;

// Neither a digit nor white space, it stops every scan of digits or white
// space at the block's end without a bounds check of its own.
inline constexpr char block_end_mark = '\0';

// The run readers load a chunk of 64 bytes from where they read, which may
// be the end mark, and the byte after the chunk; the token readers load 16
// bytes from a token's start, which may lie just before the end mark.
inline constexpr std::size_t block_tail_bytes = 64;

// Memory for a block of up to `capacity` bytes, laid out as above.
class Block_Buffer {
public:
  // Zeroed. Not thrown: the C++ runtime sets aside memory to throw in at
  // start, and where memory is so short that even this failed, a throw
  // would end the program; ok() says whether it was had.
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
