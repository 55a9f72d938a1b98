#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef _WIN32
#include <unistd.h>
#endif

#include "gap/gap.h"
#include "gap/read/file_source.h"
#include "gap/read/value_reader.h"
#include "gap/run.h"
#include "gap/text/diagnostic.h"
#include "tests/read/memory_source.h"
#include "tests/read/reading.h"
#ifndef _WIN32
#include "tests/read/fed_pipe.h"
#endif

namespace {

using gap::Fault;
using gap::Gap;

// One value file and what it must give: a gap, or a fault with the line and
// token (as stored, unescaped) a diagnostic will name.
struct Row {
  const char *name;
  std::string content;
  Gap gap = 0;
  Fault fault = Fault::none;
  std::int64_t line = 0;
  std::string token;
  bool cut = false; // the token is longer than its quote
};

Row ok(const char *name, std::string content, Gap gap) {
  return {name, std::move(content), gap};
}

Row bad(const char *name, std::string content, Fault fault,
        std::int64_t line = 0, std::string token = {}) {
  return {name, std::move(content), 0, fault, line, std::move(token)};
}

// The row's token, as long as a quote shows, is the start of a longer one.
Row cut(Row row) {
  row.cut = true;
  return row;
}

std::vector<Row> value_files() {
  using namespace std::string_literals;
  return {
      ok("walkthrough", "5\n10 4 22 7 13\n", 3),
      ok("count of two", "2 7 3", 4),
      ok("equal values far apart", "6 8 1 20 30 8 40", 0),
      ok("only the count's values are read", "3 9 1 5 2", 4),
      ok("text after the last value", "3 9 1 5 junk \x01\xff 0x", 4),
      ok("lines, tabs and carriage returns", "\r\n\n 3\r\n\r\n9\t1\n\n 5\r\n",
         4),
      ok("other white space", "\v\f3\v9\f1 \t5", 4),
      ok("negative values", "4 -7 3 -2 10", 5),
      ok("ascending", "5 1 3 6 10 15", 2),
      ok("descending", "5 15 10 6 3 1", 2),
      ok("signs and leading zeros", "+002 +0005 -0003", 8),
      ok("long run of leading zeros", "2 " + std::string(300, '0') + "7 -1", 8),
      ok("no line end at the end", "2 1 2", 1),
      ok("full range", "3 -2147483648 0 2147483647", 2147483647),
      ok("widest gap", "2 2147483647 -2147483648", 4294967295U),
      ok("lowest twice", "2 -2147483648 -2147483648", 0),

      bad("empty", "", Fault::no_count),
      bad("only white space", " \n\t\r\n", Fault::no_count),
      bad("count is a word", "\n\nabc 1 2", Fault::count_not_integer, 3, "abc"),
      bad("count is a fraction", "2.5 1 2", Fault::count_not_integer, 1, "2.5"),
      bad("count too large", "99999999999 1 2", Fault::count_out_of_range, 1,
          "99999999999"),
      bad("count of one", "1 5", Fault::count_too_small, 1, "1"),
      bad("count of zero", "0", Fault::count_too_small, 1, "0"),
      bad("negative count", "-3 1 2 3", Fault::count_too_small, 1, "-3"),
      bad("fewer values than the count", "3 1 2\n", Fault::too_few_values),
      bad("word among values", "3 1\n\n12abc 4", Fault::value_not_integer, 3,
          "12abc"),
      bad("inner minus", "2 1-2 3", Fault::value_not_integer, 1, "1-2"),
      bad("decimal point", "2 1 2.5", Fault::value_not_integer, 1, "2.5"),
      bad("digit grouping", "2 1,2 3", Fault::value_not_integer, 1, "1,2"),
      bad("base prefix", "2 0x10 3", Fault::value_not_integer, 1, "0x10"),
      bad("lone minus", "2 - 1 2", Fault::value_not_integer, 1, "-"),
      bad("lone plus at the end", "2 1 +", Fault::value_not_integer, 1, "+"),
      bad("two signs", "2 +-1 2", Fault::value_not_integer, 1, "+-1"),
      bad("junk glued to the last value", "3 9 1 5x 7",
          Fault::value_not_integer, 1, "5x"),
      bad("NUL byte", "2 1 \0"s, Fault::value_not_integer, 1, "\0"s),
      bad("above the largest", "2 1 2147483648", Fault::value_out_of_range, 1,
          "2147483648"),
      bad("below the lowest", "2 1 -2147483649", Fault::value_out_of_range, 1,
          "-2147483649"),
      bad("far too many digits", "2 1 123456789012345678901234567890",
          Fault::value_out_of_range, 1, "123456789012345678901234567890"),
      bad("2^64 + 5, which wraps to 5 in 64 bits", "2 5 18446744073709551621\n",
          Fault::value_out_of_range, 1, "18446744073709551621"),
      bad("huge count over a tiny file", "2000000000 1 2 3",
          Fault::too_few_values),

      // Byte-order marks: UTF-8's is skipped at the very start only, and
      // UTF-16 is refused; anywhere else a mark is bytes of a token.
      ok("UTF-8 byte-order mark",
         "\xef\xbb\xbf"
         "3 9 1 5",
         4),
      ok("mark, then white space", "\xef\xbb\xbf\r\n2\r\n1 3", 2),
      bad("mark alone", "\xef\xbb\xbf", Fault::no_count),
      bad("mark after white space",
          " \xef\xbb\xbf"
          "2 1 3",
          Fault::count_not_integer, 1,
          "\xef\xbb\xbf"
          "2"),
      bad("mark twice",
          "\xef\xbb\xbf\xef\xbb\xbf"
          "2 1 3",
          Fault::count_not_integer, 1,
          "\xef\xbb\xbf"
          "2"),
      bad("mark before a value",
          "2 \xef\xbb\xbf"
          "1 3",
          Fault::value_not_integer, 1,
          "\xef\xbb\xbf"
          "1"),
      bad("start of a mark only",
          "\xef\xbb"
          "2 1 3",
          Fault::count_not_integer, 1,
          "\xef\xbb"
          "2"),
      bad("UTF-16, little-endian",
          "\xff\xfe"
          "2\0 \0"
          "1\0 \0"
          "3\0"s,
          Fault::utf16_text),
      bad("UTF-16, big-endian",
          "\xfe\xff\0"
          "2\0 \0"
          "1\0 \0"
          "3"s,
          Fault::utf16_text),
      bad("junk as long as a quote shows",
          "2 1\n" + std::string(gap::max_quoted_bytes, 'x') + "\n",
          Fault::value_not_integer, 2, std::string(gap::max_quoted_bytes, 'x')),
      cut(bad("junk a byte longer than a quote shows",
              "2 1\n" + std::string(gap::max_quoted_bytes + 1, 'x') + "\n",
              Fault::value_not_integer, 2,
              std::string(gap::max_quoted_bytes, 'x'))),
      bad("UTF-16 mark alone", "\xff\xfe", Fault::utf16_text),
      bad("UTF-16 mark after white space",
          "\n\xff\xfe"
          "2 1 3",
          Fault::count_not_integer, 2,
          "\xff\xfe"
          "2"),
  };
}

void expect_row(const gap::Outcome &outcome, const Row &row) {
  EXPECT_EQ(outcome.error.fault, row.fault);
  EXPECT_EQ(outcome.error.line, row.line);
  EXPECT_EQ(outcome.error.token, row.token);
  EXPECT_EQ(outcome.error.token_truncated, row.cut);
  if (!row.token.empty()) {
    // A quote of a cut token ends in an ellipsis, of a whole one not.
    const std::string message = gap::describe(outcome.error, "v");
    EXPECT_EQ(message.find("'...") != std::string::npos, row.cut) << message;
  }
  if (row.fault == Fault::none) {
    EXPECT_EQ(outcome.gap, row.gap);
  }
}

gap::Outcome sort_if_read(Reading read) {
  if (read.error.fault != Fault::none) {
    return {0, read.error};
  }
  return gap::detail::sort_and_find_gap(read.values);
}

gap::Outcome from_memory(const std::string &content, std::size_t block_bytes) {
  gap::detail::Memory_Source source(content);
  return sort_if_read(read_all(source, block_bytes));
}

// Serves its bytes, then fails as a broken disk would instead of ending.
class Failing_Source final : public gap::detail::Byte_Source {
public:
  explicit Failing_Source(std::string_view bytes) : bytes_(bytes) {}

  Block read(char *into, std::size_t capacity) override {
    const Block block = bytes_.read(into, capacity);
    return block.bytes == 0 ? Block{0, EIO} : block;
  }
  [[nodiscard]] std::optional<std::uint64_t> size_bound() const override {
    return bytes_.size_bound();
  }

private:
  gap::detail::Memory_Source bytes_;
};

class ValueFile : public ::testing::Test {
protected:
  void SetUp() override {
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("gapfind-") + test->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string &content) const {
    auto path = (dir_ / "values.txt").string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(ValueFile, TableThroughD) {
  for (const Row &row : value_files()) {
    SCOPED_TRACE(row.name);
    expect_row(gap::D(write(row.content)), row);
  }
}

// Whatever the block size, tokens, signs and white space split across blocks
// read as if whole.
TEST(ValueReader, TableAtEveryBlockSize) {
  for (const Row &row : value_files()) {
    for (const std::size_t block : {1, 2, 3, 5, 8, 13}) {
      SCOPED_TRACE(std::string(row.name) + ", blocks of " +
                   std::to_string(block));
      expect_row(from_memory(row.content, block), row);
    }
  }
}

// Each row's '|' marks the reader's first block boundary. The source fails
// where its bytes run out, so a row passes only if reading stops exactly where
// the rules say: at the white space or end of input after the last value,
// neither before it nor after.
TEST(ValueReader, StopsRightAfterTheLastValueAcrossABlockBoundary) {
  const std::vector<Row> table = {
      ok("white space after the last value ends a block", "3 9 1 5 |", 4),
      ok("last value ends a block, white space next", "3 9 1 5| junk", 4),
      bad("last value ends a block, junk glued on next", "3 9 1 5|x 7",
          Fault::value_not_integer, 1, "5x"),
      bad("last value ends a block, then reading fails", "3 9 1 5|",
          Fault::read_failed),
      ok("sign of the count ends a block", "+|2 7 3 ", 4),
      ok("sign of the last value ends a block", "2 1 -|5 ", 6),
      bad("sign ends a block, junk next", "2 1 +|x ", Fault::value_not_integer,
          1, "+x"),
      bad("out of range only with the next block", "2 1 21474836|48 ",
          Fault::value_out_of_range, 1, "2147483648"),
  };
  for (const Row &row : table) {
    SCOPED_TRACE(row.name);
    std::string content = row.content;
    const std::size_t boundary = content.find('|');
    content.erase(boundary, 1);
    Failing_Source source(content);
    expect_row(sort_if_read(read_all(source, boundary)), row);
  }
}

// A token known not to be an integer, and known to be longer than its
// quote, ends reading at once: each row's source fails where its bytes run
// out, so a row passes only if reading stopped before that, or, for tokens
// that could still turn out otherwise, went on to it.
TEST(ValueReader, StopsAtABadTokenOnceItsMessageIsFixed) {
  const std::string junk(gap::max_quoted_bytes + 1, 'x');
  const std::string quoted(gap::max_quoted_bytes, 'x');
  struct Case {
    const char *name;
    std::string content;
    Fault fault;
    std::string token;
  };
  const std::vector<Case> table = {
      {"value", "2 1 " + junk, Fault::value_not_integer, quoted},
      {"count", junk, Fault::count_not_integer, quoted},
      {"digits, then junk", "2 1 " + std::string(50, '1') + "x",
       Fault::value_not_integer, std::string(gap::max_quoted_bytes, '1')},
      {"digits, then junk, then a value: whole in a block of 64",
       "2 " + std::string(50, '7') + "x 1", Fault::value_not_integer,
       std::string(gap::max_quoted_bytes, '7')},
      {"only as long as its quote: is it cut?", "2 1 " + quoted,
       Fault::read_failed, ""},
      {"digits: leading zeros make any length valid",
       "2 1 " + std::string(100, '0'), Fault::read_failed, ""},
  };
  for (const Case &row : table) {
    for (const std::size_t block : {1, 7, 64}) {
      SCOPED_TRACE(std::string(row.name) + ", blocks of " +
                   std::to_string(block));
      Failing_Source source(row.content);
      const gap::Error error = read_all(source, block).error;
      EXPECT_EQ(error.fault, row.fault);
      EXPECT_EQ(error.token, row.token);
      EXPECT_EQ(error.token_truncated, !row.token.empty());
    }
  }
}

#ifndef _WIN32
// Through a pipe fed a byte before each read, so that a byte-order mark
// takes a read for each of its bytes: UTF-8's mark is still skipped,
// UTF-16's still refused.
TEST(ValueReader, FindsAByteOrderMarkArrivingAByteAtATime) {
  using namespace std::string_literals;
  const std::vector<Row> table = {
      ok("UTF-8",
         "\xef\xbb\xbf"
         "3 9 1 5",
         4),
      bad("UTF-16, little-endian",
          "\xff\xfe"
          "2\0 \0"
          "1\0 \0"
          "3\0"s,
          Fault::utf16_text),
      bad("UTF-16, big-endian",
          "\xfe\xff\0"
          "2\0 \0"
          "1\0 \0"
          "3"s,
          Fault::utf16_text),
  };
  for (const Row &row : table) {
    SCOPED_TRACE(row.name);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    gap::Outcome outcome;
    {
      Fed_Pipe pipe(row.content, ends, 1);
      ASSERT_EQ(pipe.size_bound(), std::nullopt);
      outcome = sort_if_read(read_all(pipe, 64));
    }
    close(ends[0]);
    expect_row(outcome, row);
  }
}
#endif

TEST(ValueReader, CountsFoundAndExpectedValues) {
  const gap::Outcome outcome = from_memory("5 1 2 3", 4);
  EXPECT_EQ(outcome.error.expected, 5);
  EXPECT_EQ(outcome.error.found, 3);
}

TEST_F(ValueFile, CannotOpen) {
  const std::string missing = (dir_ / "missing.txt").string();
  for (const std::string &name : {missing, dir_.string(), std::string()}) {
    SCOPED_TRACE("'" + name + "'");
    const gap::Outcome outcome = gap::D(name);
    EXPECT_EQ(outcome.error.fault, Fault::cannot_open);
    EXPECT_NE(outcome.error.os_error, 0);
  }
}

// The file is read as text: on Windows that ends it at a Ctrl-Z byte,
// elsewhere the byte is a token like any other. (CRLF cannot tell: a carriage
// return is white space either way.)
TEST_F(ValueFile, ReadsAsText) {
  const gap::Outcome outcome = gap::D(write("3 1 5 \x1a 9"));
#ifdef _WIN32
  EXPECT_EQ(outcome.error.fault, Fault::too_few_values);
  EXPECT_EQ(outcome.error.found, 2);
#else
  EXPECT_EQ(outcome.error.fault, Fault::value_not_integer);
  EXPECT_EQ(outcome.error.token, "\x1a");
#endif
}

#ifdef _WIN32
// The bytes of the file at `path` as the C runtime's text mode reads them.
std::string read_in_text_mode(const std::string &path) {
  const int descriptor = _open(path.c_str(), _O_RDONLY | _O_TEXT);
  EXPECT_GE(descriptor, 0);
  std::string text;
  char chunk[4096];
  int bytes = 0;
  while ((bytes = _read(descriptor, chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<std::size_t>(bytes));
  }
  _close(descriptor);
  return text;
}

void expect_same(const Reading &got, const Reading &want) {
  EXPECT_EQ(got.read(), want.read());
  EXPECT_EQ(got.error.fault, want.error.fault);
  EXPECT_EQ(got.error.line, want.error.line);
  EXPECT_EQ(got.error.token, want.error.token);
  EXPECT_EQ(got.error.token_truncated, want.error.token_truncated);
  EXPECT_EQ(got.error.expected, want.error.expected);
  EXPECT_EQ(got.error.found, want.error.found);
}

// The file is read in binary mode, without text mode's copy that drops the
// CR of each CRLF, and ends at a Ctrl-Z as text mode ends it. Read in blocks
// of every size up to its length, so that each CR, LF and Ctrl-Z lands on a
// block boundary, each file gives what text mode gives: the same values, or
// the same fault, line and token.
TEST_F(ValueFile, ReadsWhatTextModeReads) {
  using namespace std::string_literals;
  const std::string long_junk(gap::max_quoted_bytes + 5, 'x');
  const std::vector<std::string> files = {
      "3\r\n9\r\n1\r\n5\r\n",
      "3\r9\r\r1\r5\r",
      "\r\n\r\n3\r\n9\r\n\r1\n\r\n12ab\r\n5",
      "2\r\n1\r\n2147483648\r\n",
      "3 9 1 5\x1a junk",
      "3 9 1 5\x1a",
      "3\r\n9\r\n1\r\n\x1a\r\n5\r\n",
      "3 9 1 5\x1a"
      "7",
      "3 9 1 ab\x1a"
      "cd 5",
      "\x1a"
      "2 1 3",
      "\xef\xbb\xbf\x1a"
      "2 1 3",
      "\xef\xbb\x1a"
      "2 1 3",
      "2\r\n1\r\n" + long_junk + "\x1a" + long_junk,
      "2 1 4\x1a\x1a 3",
      "2 1\0 4\x1a 3"s,
  };
  for (const std::string &content : files) {
    const std::string path = write(content);
    const std::string text = read_in_text_mode(path);
    for (std::size_t block = 1; block <= content.size() + 1; ++block) {
      SCOPED_TRACE("'" + content + "', blocks of " + std::to_string(block));
      gap::detail::File_Source file(path);
      gap::detail::Memory_Source text_mode(text);
      expect_same(read_all(file, block), read_all(text_mode, block));
    }
  }
}
#endif

#ifdef __linux__
// A token that never ends: the message is fixed after its first bytes.
TEST(ValueFileOnLinux, DevZeroIsRefusedWithoutReadingToItsEnd) {
  const gap::Outcome outcome = gap::D("/dev/zero");
  EXPECT_EQ(outcome.error.fault, Fault::count_not_integer);
  EXPECT_EQ(outcome.error.token, std::string(gap::max_quoted_bytes, '\0'));
  EXPECT_TRUE(outcome.error.token_truncated);
}
#endif

} // namespace

// Three million values across the 32-bit range, read in many blocks and
// sorted through deep recursion. Each value sits at a random offset in its
// own slot of 1400, so every true gap is at least 701 and a value misread
// anywhere would almost surely land nearer to some other one.
TEST_F(ValueFile, LargeFileMatchesAnIndependentComputation) {
  constexpr std::int64_t count = 3000000;
  constexpr std::int64_t slot = 1400;
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<std::int64_t> offset(0, slot / 2 - 1);
  std::vector<std::int64_t> values;
  values.reserve(count);
  for (std::int64_t i = 0; i < count; ++i) {
    values.push_back(std::int64_t{INT32_MIN} + i * slot + offset(random));
  }
  std::shuffle(values.begin(), values.end(), random);
  std::string content = std::to_string(count) + '\n';
  for (std::size_t i = 0; i < values.size(); ++i) {
    content += std::to_string(values[i]);
    content += i % 16 == 15 ? '\n' : ' ';
  }

  std::sort(values.begin(), values.end());
  std::int64_t expected = INT64_MAX;
  for (std::size_t i = 1; i < values.size(); ++i) {
    expected = std::min(expected, values[i] - values[i - 1]);
  }
  const gap::Outcome outcome = gap::D(write(content));
  ASSERT_TRUE(outcome.ok()) << gap::describe(outcome.error, "large file");
  EXPECT_EQ(std::int64_t{outcome.gap}, expected);
}
