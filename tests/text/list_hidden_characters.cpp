// Prints the Unicode version of the table of hidden characters, then each
// code point from U+0080 on that a file name shows escaped, in hex, one a
// line: what hidden_characters_test.py holds against Python's unicodedata.
#include <cstdint>
#include <cstdio>
#include <string>

#include "gap/text/hidden_characters.h"
#include "gap/text/quoting.h"
#include "tests/text/utf8_of.h"

int main() {
  std::printf("%s\n", gap::detail::hidden_characters_unicode_version);
  for (std::uint32_t c = 0x80; c <= 0x10ffff; ++c) {
    if (c >= 0xd800 && c <= 0xdfff) {
      continue; // surrogates are no characters
    }
    // A letter before it keeps the name from being quoted for its own sake.
    std::string name = "a";
    name += utf8_of(c);
    if (gap::quote_name(name, gap::NameQuoting::shell) != name) {
      std::printf("%04X\n", static_cast<unsigned>(c));
    }
  }
  return 0;
}
