/*
 * Pins the exact text gap::describe builds from an Error and a file name, and gap::quote from raw
 * bytes. The fault picks the wording, and the line, token, counts or system error fill it in.
 * Whole strings are compared, so a change in spacing or punctuation fails too.
 */
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gap/diagnostic.h"

namespace {

using gap::Error;
using gap::Fault;

TEST(Diagnostic, DescribesEachFault) {
  struct Row {
    Error error;
    const char *file;
    const char *text;
  };
  // Positional rows give fault, line, token and the truncation flag, in that order; rows that need
  // only the counts name their fields. The last row shows that an empty file name still appears,
  // as a pair of quotes.
  const std::vector<Row> table = {
      {{Fault::value_not_integer, 3, "abc"},
       "values.txt",
       "values.txt:3: 'abc' is not an integer"},
      {{Fault::value_out_of_range, 1, "2147483648"},
       "v",
       "v:1: '2147483648' is out of range"},
      {{Fault::count_not_integer, 2, "x1"},
       "v",
       "v:2: count 'x1' is not an integer"},
      {{Fault::count_out_of_range, 1, "-2147483649"},
       "v",
       "v:1: count '-2147483649' is out of range"},
      {{Fault::count_too_small, 1, "1"}, "v", "v:1: count '1' is less than 2"},
      {{Fault::no_count}, "v", "v: missing count"},
      {{.fault = Fault::too_few_values, .expected = 5, .found = 3},
       "v",
       "v: expected 5 values, found 3"},
      {{.fault = Fault::out_of_memory, .expected = 2000000000},
       "v",
       "v: out of memory for 2000000000 values"},
      {{Fault::value_not_integer, 7, "aaaa", true},
       "v",
       "v:7: 'aaaa'... is not an integer"},
      {{Fault::no_count}, "", "'': missing count"},
  };
  for (const Row &row : table) {
    EXPECT_EQ(gap::describe(row.error, row.file), row.text);
  }
}

TEST(Diagnostic, NamesTheSystemsReasonForOpenAndReadFailures) {
  Error error{Fault::cannot_open};
  error.os_error = ENOENT;
  // The expected reason comes from strerror itself, because its wording differs between platforms.
  EXPECT_EQ(gap::describe(error, "v"),
            std::string("v: cannot open: ") + std::strerror(ENOENT));
  error.fault = Fault::read_failed;
  error.os_error = EIO;
  EXPECT_EQ(gap::describe(error, "v"),
            std::string("v: read error: ") + std::strerror(EIO));
}

TEST(Diagnostic, QuoteEscapesWhatCouldDriveATerminal) {
  using namespace std::string_literals;
  EXPECT_EQ(gap::quote("12abc"), "'12abc'");
  EXPECT_EQ(gap::quote("\x1b[2J"), "'\\x1b[2J'");
  // The s suffix keeps the bytes after the embedded null. In the result, \x00 is the escape and
  // the b after it is the input's own letter.
  EXPECT_EQ(gap::quote("a\0b\r\n"s), "'a\\x00b\\x0d\\x0a'");
  EXPECT_EQ(gap::quote("\xc3\xa9"), "'\\xc3\\xa9'");
  EXPECT_EQ(gap::quote("it's \\"), "'it\\'s \\\\'");
  EXPECT_EQ(gap::quote("x", true), "'x'...");
}

} // namespace
