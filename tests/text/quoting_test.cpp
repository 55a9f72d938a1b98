#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gap/text/quoting.h"
#include "tests/text/utf8_of.h"

namespace {

// Each name must come out as one line of printable text that a shell reads
// back as the same name, plain names bare, valid UTF-8 readable.
TEST(Quoting, NameAsCoreutilsDo) {
  using namespace std::string_literals;
  struct Row {
    std::string name;
    std::string text;
  };
  const std::string long_name(300, 'a');
  // Byte 256 is the second of an "\xc3\xa9": the cut goes before it.
  std::string e_acute_run = "a";
  for (int i = 0; i < 200; ++i) {
    e_acute_run += "\xc3\xa9";
  }
  const std::vector<Row> table = {
      {"values.txt", "values.txt"},
      {"dir/sub-1/v_2,3+4%5=6@7:8.txt", "dir/sub-1/v_2,3+4%5=6@7:8.txt"},
      {"donn\xc3\xa9"
       "es.txt",
       "donn\xc3\xa9"
       "es.txt"},
      {"\xe6\x95\xb0\xe6\x8d\xae.txt", "\xe6\x95\xb0\xe6\x8d\xae.txt"},
      {"\xf0\x9f\x98\x80.txt", "\xf0\x9f\x98\x80.txt"},
      {"", "''"},
      {"''", "\"''\""},
      {"it's", "\"it's\""},
      {"a b", "'a b'"},
      {"$HOME", "'$HOME'"},
      {"C:\\data\\v.txt", "'C:\\data\\v.txt'"},
      {"~x", "'~x'"},
      {"it's $x", "'it'\\''s $x'"},
      {"a\nb", "'a'$'\\n''b'"},
      {"\x1b[31mred", "''$'\\033''[31mred'"},
      {"\x1b]0;TITLE\a", "''$'\\033'']0;TITLE'$'\\a'"},
      {"ok.txt\0junk"s, "'ok.txt'$'\\000''junk'"},
      {"a\t\r\x7f", "'a'$'\\t\\r\\177'"},
      {"\xff.txt", "''$'\\377''.txt'"},
      {"\xc3", "''$'\\303'"},                   // a character cut short
      {"\xc0\xaf", "''$'\\300\\257'"},          // overlong "/"
      {"\xed\xa0\x80", "''$'\\355\\240\\200'"}, // a surrogate
      {"\xf4\x90\x80\x80", "''$'\\364\\220\\200\\200'"}, // past U+10FFFF
      {"\xc2\x85", "''$'\\302\\205'"}, // C1 control: next line
      {"a\xe2\x80\xa8"
       "b",
       "'a'$'\\342\\200\\250''b'"}, // line separator
      {"\xe2\x80\xae"
       "txt.exe",
       "''$'\\342\\200\\256''txt.exe'"}, // right-to-left override
      {"\xef\xbb\xbf"
       "v",
       "''$'\\357\\273\\277''v'"},              // zero-width no-break space
      {"\xef\xbf\xbf", "''$'\\357\\277\\277'"}, // noncharacter U+FFFF
      {std::string(256, 'a'), std::string(256, 'a')},
      {long_name, "'" + std::string(256, 'a') + "'..."},
      {e_acute_run, "'" + e_acute_run.substr(0, 255) + "'..."},
      // Bytes that belong to no character are not stepped back over.
      {std::string(256, 'x') + "\x80", "'" + std::string(256, 'x') + "'..."},
      {std::string(253, 'x') + "\x80\x80\x80\x80",
       "'" + std::string(253, 'x') + "'$'\\200\\200\\200'..."},
      {std::string(255, 'x') + "\xe2\x80x",
       "'" + std::string(255, 'x') + "'$'\\342'..."},
      // A four-byte character split by the cut goes whole.
      {std::string(254, 'x') + "\xf0\x9f\x98\x80",
       "'" + std::string(254, 'x') + "'..."},
  };
  for (const Row &row : table) {
    EXPECT_EQ(gap::quote_name(row.name, gap::NameQuoting::shell), row.text)
        << gap::quote(row.name);
  }
}

// On Windows a name must read as PowerShell reads a literal path: a
// backslash or a drive's colon is an ordinary character, a name that needs
// quoting is single-quoted with each single quote (straight or curly)
// doubled, and one with characters that cannot be shown is a double-quoted
// string of [char] casts. A name PowerShell would split, or read as a
// parameter or a number, is quoted. powershell_reader_test.cpp reads the
// forms back.
TEST(Quoting, NameAsPowerShellDoes) {
  using namespace std::string_literals;
  struct Row {
    std::string name;
    std::string text;
  };
  std::string e_acute_run = "a";
  for (int i = 0; i < 200; ++i) {
    e_acute_run += "\xc3\xa9";
  }
  const std::vector<Row> table = {
      {"values.txt", "values.txt"},
      {"examples\\nofile.txt", "examples\\nofile.txt"},
      {"C:\\data\\v-1_2+3=4.txt", "C:\\data\\v-1_2+3=4.txt"},
      {"donn\xc3\xa9"
       "es.txt",
       "donn\xc3\xa9"
       "es.txt"},
      {"\xe6\x95\xb0\xe6\x8d\xae.txt", "\xe6\x95\xb0\xe6\x8d\xae.txt"},
      {"", "''"},
      {"my values.txt", "'my values.txt'"},
      {"a,b", "'a,b'"},
      {"$HOME", "'$HOME'"},
      {"100%.txt", "'100%.txt'"},
      {"@list", "'@list'"},
      {"a`b", "'a`b'"},
      {"it's.txt", "'it''s.txt'"},
      {"-x.txt", "'-x.txt'"},
      {"\xe2\x80\x93x.txt", "'\xe2\x80\x93x.txt'"}, // en dash
      {"a-\xe2\x80\x94.txt", "a-\xe2\x80\x94.txt"}, // em dash
      {"a\xc2\xa0"
       "b.txt",
       "'a\xc2\xa0"
       "b.txt'"}, // no-break space
      {"a\xe3\x80\x80"
       "b",
       "'a\xe3\x80\x80"
       "b'"}, // ideographic space
      {"007", "'007'"},
      {"0x1F", "'0x1F'"},
      {"+1.5e-3", "'+1.5e-3'"},
      {"10KB", "'10KB'"},
      {"2024.txt", "2024.txt"},
      {"0x1g", "0x1g"},
      {"''", "''''''"},
      {"it\xe2\x80\x99s.txt", "'it\xe2\x80\x99\xe2\x80\x99s.txt'"}, // U+2019
      {"\xe2\x80\x9cq\xe2\x80\x9d", "'\xe2\x80\x9cq\xe2\x80\x9d'"},
      {"a\nb", "\"a$([char]0x000A)b\""},
      {"\x1b[31mred", "\"$([char]0x001B)[31mred\""},
      {"ok.txt\0junk"s, "\"ok.txt$([char]0x0000)junk\""},
      {"a\xe2\x80\xae"
       "b.txt",
       "\"a$([char]0x202E)b.txt\""},
      {"\xf3\xa0\x80\x81x", // language tag, as two UTF-16 units
       "\"$([char]0xDB40)$([char]0xDC01)x\""},
      {"\xc2\x85", "\"$([char]0x0085)\""}, // C1 control: next line
      {"\xff.txt", "\"\"<0xFF>\".txt\""},
      {"a\xff", "\"a\"<0xFF>\"\""},
      {"a\xc3\n", "\"a\"<0xC3>\"$([char]0x000A)\""},
      {"\xed\xa0\x80", "\"\"<0xED><0xA0><0x80>\"\""}, // a surrogate
      {"$it's`\"\xe2\x80\x9e\t", "\"`$it's```\"`\xe2\x80\x9e$([char]0x0009)\""},
      {std::string(256, 'a'), std::string(256, 'a')},
      {std::string(300, 'a'), "'" + std::string(256, 'a') + "'..."},
      {e_acute_run, "'" + e_acute_run.substr(0, 255) + "'..."},
      {std::string(255, 'x') + "\n",
       "\"" + std::string(255, 'x') + "$([char]0x000A)\""},
      {std::string(255, 'x') + "\n\n",
       "\"" + std::string(255, 'x') + "$([char]0x000A)\"..."},
  };
  for (const Row &row : table) {
    EXPECT_EQ(gap::quote_name(row.name, gap::NameQuoting::powershell), row.text)
        << gap::quote(row.name);
  }
}

// A name with a single quote shows in double quotes when nothing else in it
// needs escaping. Mixed with a control or hidden character or a byte that
// is not UTF-8, and with the characters each quoting form treats apart
// (backslash, dollar sign, backquote, double quote), every such character
// comes out escaped: both forms are one line of printable ASCII.
TEST(Quoting, QuotesMixedWithHiddenBytesComeOutEscaped) {
  using namespace std::string_literals;
  struct Row {
    std::string name;
    std::string shell;
    std::string powershell;
  };
  const std::vector<Row> table = {
      {"it's\n", "'it'\\''s'$'\\n'", "\"it's$([char]0x000A)\""},
      {"it's\x1b[31m", "'it'\\''s'$'\\033''[31m'",
       "\"it's$([char]0x001B)[31m\""},
      {"it's\0"s, "'it'\\''s'$'\\000'", "\"it's$([char]0x0000)\""},
      {"a'b\\c\t", "'a'\\''b\\c'$'\\t'", "\"a'b\\c$([char]0x0009)\""},
      {"'$HOME'\r", "''\\''$HOME'\\'''$'\\r'", "\"'`$HOME'$([char]0x000D)\""},
      {"`cmd`'\x7f", "'`cmd`'\\'''$'\\177'", "\"``cmd``'$([char]0x007F)\""},
      {"\"it's\"\a", "'\"it'\\''s\"'$'\\a'", "\"`\"it's`\"$([char]0x0007)\""},
      {"a$'b\\\n", "'a$'\\''b\\'$'\\n'", "\"a`$'b\\$([char]0x000A)\""},
      {"\\'$`\"\xc2\x85", "'\\'\\''$`\"'$'\\302\\205'",
       "\"\\'`$```\"$([char]0x0085)\""},
      {"it's\xe2\x80\xae"
       "txt.exe",
       "'it'\\''s'$'\\342\\200\\256''txt.exe'",
       "\"it's$([char]0x202E)txt.exe\""},
      {"'\xe2\x81\xa6x\xe2\x81\xa9'",
       "''\\'''$'\\342\\201\\246''x'$'\\342\\201\\251'''\\'''",
       "\"'$([char]0x2066)x$([char]0x2069)'\""},
      {"'\xff'", "''\\'''$'\\377'''\\'''", "\"'\"<0xFF>\"'\""},
      {"it's\xc3", "'it'\\''s'$'\\303'", "\"it's\"<0xC3>\"\""},
  };
  const auto printable = [](const std::string &text) {
    return std::all_of(text.begin(), text.end(),
                       [](char b) { return b >= 0x20 && b < 0x7f; });
  };
  for (const Row &row : table) {
    SCOPED_TRACE(gap::quote(row.name));
    const std::string shell =
        gap::quote_name(row.name, gap::NameQuoting::shell);
    const std::string powershell =
        gap::quote_name(row.name, gap::NameQuoting::powershell);
    EXPECT_EQ(shell, row.shell);
    EXPECT_EQ(powershell, row.powershell);
    EXPECT_TRUE(printable(shell)) << gap::quote(shell);
    EXPECT_TRUE(printable(powershell)) << gap::quote(powershell);
  }
}

// The ends of each run of Unicode's controls, format characters, separators,
// default-ignorable code points and noncharacters are escaped, every byte of
// them, so that the message holds only ASCII; their neighbours show as they
// are, on Windows quoted where PowerShell takes them as white space.
// hidden_characters_test.py holds every code point against Python's
// unicodedata.
TEST(Quoting, NameEscapesHiddenCharactersOnly) {
  const std::vector<std::uint32_t> hidden = {
      0x80,    0x9f,    0xad,     0x34f,   0x61c,   0x115f,  0x1160,  0x180e,
      0x200b,  0x200d,  0x200e,   0x200f,  0x2028,  0x2029,  0x202a,  0x202e,
      0x2060,  0x2064,  0x2065,   0x2066,  0x2069,  0x206a,  0x206f,  0x3164,
      0xfdd0,  0xfdef,  0xfe00,   0xfe0f,  0xfeff,  0xffa0,  0xfff9,  0xfffb,
      0xfffe,  0xffff,  0x1fffe,  0x1ffff, 0xe0001, 0xe0020, 0xe007f, 0xe0100,
      0xefffe, 0xeffff, 0x10fffe, 0x10ffff};
  const std::vector<std::uint32_t> shown = {
      0xa0,    0xac,    0xae,    0x34e,   0x350,  0x61b,  0x1161,
      0x200a,  0x2010,  0x2027,  0x202f,  0x205f, 0x2070, 0x3165,
      0xfdcf,  0xfdf0,  0xfe10,  0xfefe,  0xff00, 0xfffc, 0xfffd,
      0x1fffd, 0x20000, 0xf0000, 0x10fffd};
  for (const std::uint32_t c : hidden) {
    const std::string text =
        gap::quote_name("a" + utf8_of(c), gap::NameQuoting::shell);
    EXPECT_EQ(text.substr(0, 5), "'a'$'") << std::hex << c;
    EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                            [](char b) { return b >= 0x20 && b < 0x7f; }))
        << std::hex << c << ": " << gap::quote(text);
    EXPECT_EQ(gap::quote_name("a" + utf8_of(c), gap::NameQuoting::powershell)
                  .substr(0, 12),
              "\"a$([char]0x")
        << std::hex << c;
  }
  for (const std::uint32_t c : shown) {
    const std::string name = "a" + utf8_of(c);
    EXPECT_EQ(gap::quote_name(name, gap::NameQuoting::shell), name)
        << std::hex << c;
    // PowerShell splits an argument at a space separator: it is quoted.
    const bool space = c == 0xa0 || c == 0x200a || c == 0x202f || c == 0x205f;
    EXPECT_EQ(gap::quote_name(name, gap::NameQuoting::powershell),
              space ? "'" + name + "'" : name)
        << std::hex << c;
  }
}

TEST(Quoting, EscapesWhatCouldDriveATerminal) {
  using namespace std::string_literals;
  EXPECT_EQ(gap::quote("12abc"), "'12abc'");
  EXPECT_EQ(gap::quote("\x1b[2J"), "'\\x1b[2J'");
  EXPECT_EQ(gap::quote("a\0b\r\n"s), "'a\\x00b\\x0d\\x0a'");
  EXPECT_EQ(gap::quote("\xc3\xa9"), "'\\xc3\\xa9'");
  EXPECT_EQ(gap::quote("it's \\"), "'it\\'s \\\\'");
  EXPECT_EQ(gap::quote("x", true), "'x'...");
}

} // namespace
