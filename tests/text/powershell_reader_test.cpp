// Each name a message shows on Windows, read back by PowerShell's rules:
// both Windows PowerShell 5.1 and PowerShell 7 must read the shown text as
// the very name, whatever characters it holds.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gap/text/hidden_characters.h"
#include "gap/text/quoting.h"
#include "tests/text/powershell_reader.h"
#include "tests/text/utf8_of.h"

namespace {

using powershell::Version;

constexpr Version versions[] = {Version::windows_5_1, Version::core_7};

std::string shown(const std::string &name) {
  return gap::quote_name(name, gap::NameQuoting::powershell);
}

// Both versions read the shown name back as `name`.
void expect_read_back(const std::string &name) {
  const std::string text = shown(name);
  for (const Version version : versions) {
    EXPECT_EQ(powershell::read_argument(text, version), name)
        << gap::quote(name) << " shown as " << gap::quote(text) << " in "
        << (version == Version::windows_5_1 ? "5.1" : "7");
  }
}

// The reader itself, on what PowerShell's documentation says of each form:
// what 5.1 and 7 read, or nothing where the text is no literal argument.
TEST(PowerShellReader, ReadsAsEachVersionDoes) {
  struct Row {
    std::string text;
    std::optional<std::string> windows_5_1;
    std::optional<std::string> core_7;
  };
  const std::nullopt_t none = std::nullopt;
  const std::vector<Row> table = {
      {"values.txt", "values.txt", "values.txt"},
      {"C:\\data\\v.txt", "C:\\data\\v.txt", "C:\\data\\v.txt"},
      {"'it''s'", "it's", "it's"},
      {"'it\xe2\x80\x99\xe2\x80\x98s'", "it\xe2\x80\x98s", "it\xe2\x80\x98s"},
      {"\"a\"\"b\"", "a\"b", "a\"b"},
      {"\"`$x`\"``\"", "$x\"`", "$x\"`"},
      {"\"a`nb`t\"", "a\nb\t", "a\nb\t"},
      // The escapes 5.1 does not know read as the letter alone there.
      {"\"a`u{202E}b\"", "au{202E}b",
       "a\xe2\x80\xae"
       "b"},
      {"\"`e[0m\"", "e[0m", "\x1b[0m"},
      {"\"a$([char]0x202E)b\"",
       "a\xe2\x80\xae"
       "b",
       "a\xe2\x80\xae"
       "b"},
      {"\"$([CHAR]0xD83D)$([char]0xde00)\"", "\xf0\x9f\x98\x80",
       "\xf0\x9f\x98\x80"},
      {"\"$([char]0xD83D)\"", none, none}, // an unpaired surrogate
      {"\"$([char]0x10000)\"", none, none},
      {"\"$x\"", none, none},
      {"'open", none, none},
      {"\"open", none, none},
      {"'a'b", none, none},
      {"\"a\"<0xFF>\"b\"", none, none},
      {"a b", none, none},
      {"a\xc2\xa0"
       "b",
       none, none},
      {"a\xe3\x80\x80"
       "b",
       none, none},
      {"-x.txt", none, none},
      {"\xe2\x80\x93x.txt", none, none},
      {"a-b", "a-b", "a-b"},
      {"$HOME", none, none},
      {"@x", none, none},
      {"#x", none, none},
      {"a,b", none, none},
      {"a;b", none, none},
      {"(a)", none, none},
      {"{a}", none, none},
      {"a|b", none, none},
      {"a&b", none, none},
      {"a>b", none, none},
      {"007", none, none},
      {"0x1F", none, none},
      {"1kb", none, none},
      {".5", none, none},
      {"0b101", "0b101", none},
      {"5uy", "5uy", none},
      {"2024.txt", "2024.txt", "2024.txt"},
      {"", none, none},
  };
  for (const Row &row : table) {
    EXPECT_EQ(powershell::read_argument(row.text, Version::windows_5_1),
              row.windows_5_1)
        << row.text;
    EXPECT_EQ(powershell::read_argument(row.text, Version::core_7), row.core_7)
        << row.text;
  }
}

// Names that are hard for PowerShell, each read back.
TEST(PowerShellNames, ReadBackHardNames) {
  using namespace std::string_literals;
  const std::vector<std::string> names = {
      "",
      "values.txt",
      "my values.txt",
      "it's.txt",
      "''",
      "\"quoted\"",
      "a`b",
      "$HOME",
      "$(ls)",
      "${x}",
      "@list",
      "#comment",
      "a#b",
      "a,b",
      "a;b",
      "(a)",
      "{a}",
      "a|b",
      "a&b",
      "<in",
      ">out",
      "a>b",
      "--%",
      "-",
      "-x.txt",
      "--x",
      "\xe2\x80\x93x.txt",
      "\xe2\x80\x94x.txt",
      "\xe2\x80\x95x.txt",
      "a\xe2\x80\x93",
      "007",
      "0x10",
      "0b101",
      "1kb",
      "1e5",
      ".5",
      "+5",
      "10l",
      "1d",
      "5uy",
      "1.5.txt",
      "it\xe2\x80\x99s",
      "\xe2\x80\x98\xe2\x80\x99\xe2\x80\x9a\xe2\x80\x9b",
      "\xe2\x80\x9c\xe2\x80\x9d\xe2\x80\x9e",
      "$it's`\"\xe2\x80\x9e\t",
      "a\xe2\x80\xae\x62.txt", // "b" as \x62, apart from the hex before it
      "\xf0\x9f\x98\x80.txt",
      "\xf3\xa0\x80\x81x",
      "ok.txt\0junk"s,
      "a\r\nb",
      "C:\\data\\v.txt",
      // Quotes, escapes and dollar signs among controls and bidi controls
      // (bytes that are not UTF-8 show as no string PowerShell can read).
      "it's\n",
      "'$HOME'\r",
      "`cmd`'\x7f",
      "\"it's\"\a",
      "a$'b\\\n",
      "\\'$`\"\xc2\x85",
      "it's\xe2\x80\xaetxt.exe",
      "'\xe2\x81\xa6x\xe2\x81\xa9'",
  };
  for (const std::string &name : names) {
    expect_read_back(name);
  }
}

// Every character PowerShell takes as a dash or as white space, every ASCII
// character and every hidden character, at the start of a name, within it
// and at its end.
TEST(PowerShellNames, ReadBackEveryCharacterThatMatters) {
  std::vector<std::uint32_t> characters = {
      0x2013, 0x2014, 0x2015, 0xa0,   0x85,   0x1680, 0x2000, 0x2001,
      0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009,
      0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0x2018, 0x2019,
      0x201a, 0x201b, 0x201c, 0x201d, 0x201e, 0xe9,   0x1f600};
  for (std::uint32_t c = 0; c < 0x80; ++c) {
    characters.push_back(c);
  }
  for (const gap::detail::CodePointRun &run : gap::detail::hidden_characters) {
    for (std::uint32_t c = run.first; c <= run.last; ++c) {
      characters.push_back(c);
    }
  }
  for (const std::uint32_t c : characters) {
    const std::string s = utf8_of(c);
    for (const std::string &name : {s, s + "a.txt", "a" + s + "b", "a" + s}) {
      expect_read_back(name);
    }
  }
}

// Random names of the pieces above, with a fixed seed.
TEST(PowerShellNames, ReadBackRandomNames) {
  const std::vector<std::string> pieces = {"a",
                                           "Z",
                                           "0",
                                           "7",
                                           ".",
                                           "-",
                                           "+",
                                           "_",
                                           "\\",
                                           ":",
                                           "=",
                                           " ",
                                           "\t",
                                           "\n",
                                           "'",
                                           "\"",
                                           "`",
                                           "$",
                                           "(",
                                           ")",
                                           "{",
                                           "}",
                                           "@",
                                           "#",
                                           ",",
                                           ";",
                                           "|",
                                           "&",
                                           "<",
                                           ">",
                                           "%",
                                           "x",
                                           "kb",
                                           "0x",
                                           "e",
                                           "u{",
                                           "\x7f",
                                           "\xc2\xa0",
                                           "\xc2\x85",
                                           "\xc3\xa9",
                                           "\xe2\x80\x93",
                                           "\xe2\x80\x99",
                                           "\xe2\x80\x9c",
                                           "\xe2\x80\x8b",
                                           "\xe2\x80\xae",
                                           "\xe3\x80\x80",
                                           "\xef\xbb\xbf",
                                           "\xf0\x9f\x98\x80",
                                           "\xf3\xa0\x80\x81"};
  std::mt19937 random(20261225);
  std::uniform_int_distribution<std::size_t> length(1, 8);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  for (int n = 0; n < 20000; ++n) {
    std::string name;
    for (std::size_t k = length(random); k > 0; --k) {
      name += pieces[piece(random)];
    }
    expect_read_back(name);
  }
}

// A byte that is not UTF-8 shows as <0xHH> between quoted parts: no
// PowerShell takes that as an argument, and the quoted parts, read as
// PowerShell reads them, with each <0xHH> as its byte, are the name.
TEST(PowerShellNames, ShowBytesOfNoCharacterOutsideTheQuotes) {
  const std::vector<std::string> names = {"\xff.txt", "a\xe9", "\xed\xa0\x80",
                                          "a\xc3\n$b", "\xc0\xaf\xe2\x80\xae"};
  for (const std::string &name : names) {
    const std::string text = shown(name);
    std::string bytes;
    std::size_t i = 0;
    while (i < text.size()) {
      if (text.compare(i, 3, "<0x") == 0) {
        bytes +=
            static_cast<char>(std::stoi(text.substr(i + 3, 2), nullptr, 16));
        i += 6;
        continue;
      }
      // A quoted part runs to the next quote that no backtick escapes.
      std::size_t end = i + 1;
      while (text[end] != '"') {
        end += text[end] == '`' ? 2 : 1;
      }
      const std::string quoted = text.substr(i, end + 1 - i);
      const std::optional<std::string> part =
          powershell::read_argument(quoted, Version::windows_5_1);
      ASSERT_TRUE(part) << gap::quote(text);
      EXPECT_EQ(powershell::read_argument(quoted, Version::core_7), part);
      bytes += *part;
      i = end + 1;
    }
    EXPECT_EQ(bytes, name) << gap::quote(text);
    for (const Version version : versions) {
      EXPECT_EQ(powershell::read_argument(text, version), std::nullopt)
          << gap::quote(text);
    }
  }
}

} // namespace
