// The bytes of a string as a value file, for the tests, the fuzzer and the
// reader's benchmark.
#ifndef GAPFIND_TESTS_READ_MEMORY_SOURCE_H
#define GAPFIND_TESTS_READ_MEMORY_SOURCE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "gap/read/source.h"

namespace gap::detail {

// The bytes of a string, served in blocks of whatever size the reader asks.
class Memory_Source final : public Byte_Source {
public:
  explicit Memory_Source(std::string_view bytes) : rest_(bytes) {}

  Block read(char *into, std::size_t capacity) override {
    const std::size_t bytes = std::min(capacity, rest_.size());
    std::memcpy(into, rest_.data(), bytes);
    rest_.remove_prefix(bytes);
    return {bytes, 0};
  }

  [[nodiscard]] std::optional<std::uint64_t> size_bound() const override {
    return rest_.size();
  }

private:
  std::string_view rest_;
};

// The same bytes with no size known ahead, as a pipe's.
class Unsized_Memory_Source final : public Byte_Source {
public:
  explicit Unsized_Memory_Source(std::string_view bytes) : bytes_(bytes) {}

  Block read(char *into, std::size_t capacity) override {
    return bytes_.read(into, capacity);
  }

  [[nodiscard]] std::optional<std::uint64_t> size_bound() const override {
    return std::nullopt;
  }

private:
  Memory_Source bytes_;
};

} // namespace gap::detail

#endif
