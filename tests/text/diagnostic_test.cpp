/*
 * Pins the exact wording of the messages that gap::describe builds from an Error or a Run_Fault,
 * and the list of forms that gap::message_forms returns. The faults are built by hand, so no file
 * has to be missing and no read has to fail. Expected texts are compared whole, so a changed space
 * or quote fails a test.
 */
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gap/text/diagnostic.h"

namespace {

using gap::Error;
using gap::Fault;

TEST(Diagnostic, DescribesEachFault) {
  struct Row {
    Error error;
    // The name as the caller gives it. An empty name shows as '' and "a b" as 'a b', with the line
    // number after the closing quote: 'a b':2.
    const char *file;
    const char *text;
  };
  // Rows without designators rely on the order of Error's members: fault, line, text, then the
  // flag that puts "..." after the quoted text. Designated rows must follow declaration order too.
  // The out-of-range samples sit one past the 32-bit limits, 2147483647 and -2147483648. An
  // out_of_memory row that leaves expected unset drops "for N values".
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
      {{.fault = Fault::no_temporary_file,
        .os_error = ENOSPC,
        .expected = 10000000},
       "v",
       "v: out of memory for 10000000 values, and no temporary file: No "
       "space left on device"},
      {{Fault::value_not_integer, 7, "aaaa", true},
       "v",
       "v:7: 'aaaa'... is not an integer"},
      {{Fault::no_count}, "", "'': missing count"},
      {{Fault::utf16_text}, "v", "v: UTF-16 text; save it as UTF-8"},
      {{.fault = Fault::out_of_memory}, "v", "v: out of memory"},
      {{Fault::value_not_integer, 2, "x"},
       "a b",
       "'a b':2: 'x' is not an integer"},
  };
  for (const Row &row : table) {
    // EXPECT_EQ, unlike ASSERT_EQ, lets the loop go on, so one run reports every row that differs.
    EXPECT_EQ(gap::describe(row.error, row.file), row.text);
  }
}

TEST(Diagnostic, NamesTheSystemsReasonForOpenAndReadFailures) {
  Error error{Fault::cannot_open};
  error.os_error = ENOENT;
  // Calling strerror here keeps the test independent of the platform's wording for the error.
  EXPECT_EQ(gap::describe(error, "v"),
            std::string("v: cannot open: ") + std::strerror(ENOENT));
  // The same Error is reused, so both the fault and its error number must be replaced.
  error.fault = Fault::read_failed;
  error.os_error = EIO;
  EXPECT_EQ(gap::describe(error, "v"),
            std::string("v: read error: ") + std::strerror(EIO));
}

TEST(Diagnostic, DescribesEachRunFault) {
  using gap::Run_Fault;
  // Run faults take no file name, and those without a system reason are described without an error
  // number.
  EXPECT_EQ(gap::describe(Run_Fault::out_of_memory), "out of memory");
  EXPECT_EQ(gap::describe(Run_Fault::no_name),
            "no file name on standard input");
  EXPECT_EQ(gap::describe(Run_Fault::name_too_long),
            "file name on standard input is too long");
  EXPECT_EQ(gap::describe(Run_Fault::write_failed, ENOSPC),
            std::string("write error: ") + std::strerror(ENOSPC));
  EXPECT_EQ(gap::describe(Run_Fault::name_read_failed, EBADF),
            std::string("read error: ") + std::strerror(EBADF));
}

// The list a reader of the manual holds the manual's own list against: each
// form once, every kind of fault in it.
TEST(Diagnostic, ListsEveryMessageForm) {
  // Vectors compare element by element, so order and count matter as well as wording. Capitals
  // mark the parts filled in at run time. Unlike describe's results, the forms include the leading
  // PROGRAM.
  const std::vector<std::string> forms = {
      "Usage: program_name <filename>",
      "PROGRAM: FILE: cannot open: REASON",
      "PROGRAM: FILE: read error: REASON",
      "PROGRAM: FILE: UTF-16 text; save it as UTF-8",
      "PROGRAM: FILE: missing count",
      "PROGRAM: FILE:LINE: count 'TEXT' is not an integer",
      "PROGRAM: FILE:LINE: count 'TEXT' is out of range",
      "PROGRAM: FILE:LINE: count 'TEXT' is less than 2",
      "PROGRAM: FILE:LINE: 'TEXT' is not an integer",
      "PROGRAM: FILE:LINE: 'TEXT' is out of range",
      "PROGRAM: FILE: expected N values, found M",
      "PROGRAM: FILE: out of memory for N values",
      "PROGRAM: FILE: out of memory",
      std::string("PROGRAM: FILE: out of memory for N values, and no ") +
          "temporary file: REASON",
      "PROGRAM: out of memory",
      "PROGRAM: write error: REASON",
      "PROGRAM: no file name on standard input",
      "PROGRAM: file name on standard input is too long",
      "PROGRAM: read error: REASON",
  };
  EXPECT_EQ(gap::message_forms(), forms);
}

} // namespace
