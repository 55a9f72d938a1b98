// Every message the programs write: what is wrong with a value file, with the
// run, or with how gapfind was called. Each kind of fault has its words here
// alone, chosen by a switch naming every kind, so a kind without words fails
// the build.
#ifndef GAPFIND_TEXT_DIAGNOSTIC_H
#define GAPFIND_TEXT_DIAGNOSTIC_H

#include <string>
#include <string_view>
#include <vector>

#include "gap/base.h"

namespace gap {

// gapfind's line when given no file name, without a program name in front.
inline constexpr std::string_view usage_line = "Usage: program_name <filename>";

// Faults of a run other than the value file's, each with its own message.
enum class Run_Fault : unsigned char {
  out_of_memory,    // memory ran out for the name or the message
  write_failed,     // the gap could not be written (the system says why)
  no_name,          // standard input held no file name
  name_too_long,    // the name on standard input is longer than any path
  name_read_failed, // standard input could not be read (the system says why)
};

// "FILE:LINE: reason" where a token is at fault, else "FILE: reason", with
// FILE as quote_name gives it; the caller puts the program's name in front.
// `error.fault` is not Fault::none.
std::string describe(const Error &error, std::string_view file_name);

// The reason for `fault`, followed by ": " and strerror(os_error) for the kinds
// the system explains; the caller puts the program's name in front.
std::string describe(Run_Fault fault, int os_error = 0);

// The fixed words of the reason for `fault`, without the system's part: what a
// program writes when it cannot allocate.
std::string_view run_fault_words(Run_Fault fault);

// Each form of line the programs can write to standard error, once: the
// usage line, then "PROGRAM: " and each reason with FILE, LINE, 'TEXT', N,
// M and REASON in place of its parts (the name, the line, the quoted token,
// the count, the values found and the system's reason).
std::vector<std::string> message_forms();

} // namespace gap

#endif
