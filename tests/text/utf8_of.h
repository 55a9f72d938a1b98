// The UTF-8 form of a scalar value, for the tests that build file names
// holding every character.
#ifndef GAPFIND_TESTS_TEXT_UTF8_OF_H
#define GAPFIND_TESTS_TEXT_UTF8_OF_H

#include <cstdint>
#include <string>

// The UTF-8 bytes of the scalar value `c`.
inline std::string utf8_of(std::uint32_t c) {
  const auto byte = [](std::uint32_t bits) { return static_cast<char>(bits); };
  if (c < 0x80) {
    return {byte(c)};
  }
  if (c < 0x800) {
    return {byte(0xc0 | c >> 6), byte(0x80 | (c & 0x3f))};
  }
  if (c < 0x10000) {
    return {byte(0xe0 | c >> 12), byte(0x80 | ((c >> 6) & 0x3f)),
            byte(0x80 | (c & 0x3f))};
  }
  return {byte(0xf0 | c >> 18), byte(0x80 | ((c >> 12) & 0x3f)),
          byte(0x80 | ((c >> 6) & 0x3f)), byte(0x80 | (c & 0x3f))};
}

#endif
