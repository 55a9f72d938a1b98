// Prints the Unicode version of the table of hidden characters, then each
// code point from U+0080 on that a file name shows escaped, in hex, one a
// line: what hidden_characters_test.py holds against Python's unicodedata.
#include <cstdint>
#include <cstdio>
#include <string>

#include "gap/text/diagnostic.h"
#include "gap/text/hidden_characters.h"

namespace {

// The UTF-8 bytes of the scalar value `c`, from U+0080 on.
std::string utf8(std::uint32_t c) {
  const auto byte = [](std::uint32_t bits) { return static_cast<char>(bits); };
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

} // namespace

int main() {
  std::printf("%s\n", gap::detail::hidden_characters_unicode_version);
  for (std::uint32_t c = 0x80; c <= 0x10ffff; ++c) {
    if (c >= 0xd800 && c <= 0xdfff) {
      continue; // surrogates are no characters
    }
    // A letter before it keeps the name from being quoted for its own sake.
    std::string name = "a";
    name += utf8(c);
    if (gap::quote_name(name, gap::NameQuoting::shell) != name) {
      std::printf("%04X\n", static_cast<unsigned>(c));
    }
  }
  return 0;
}
