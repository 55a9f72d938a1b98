// What both programs do with the outcome of a run.
#ifndef GAPFIND_REPORT_H
#define GAPFIND_REPORT_H

#include <string_view>

#include "gap/gap.h"

namespace gap {

// Exit statuses, the same for both programs.
enum Exit_Status : int {
  exit_success = 0, // the gap was written
  exit_usage = 1,   // gapfind was given no file name
  exit_failure = 2, // the file was unusable, or the result could not be written
};

// Writes "program: message" and a line end to standard error, as
// write_error_line does.
void complain(std::string_view program, std::string_view message);

// Writes the fixed line "program: out of memory" to standard error without
// allocating, for a std::bad_alloc that reached main, and returns
// exit_failure.
int out_of_memory(std::string_view program);

// Writes the gap to standard output as bare decimal digits, or the error to
// standard error, and returns the exit status. A gap that cannot be written
// out in full is itself reported as a failure.
int report(std::string_view program, std::string_view file_name,
           const Outcome &outcome);

} // namespace gap

#endif
