#include "apps/report.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>

#include "apps/error_stream.h"
#include "gap/text/diagnostic.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace gap {
namespace {

// The errno of the failed write to standard output. Windows' C runtime
// reports a pipe with no reader as EINVAL; GetLastError tells it from a real
// EINVAL.
int write_failure_cause() {
#ifdef _WIN32
  if (errno == EINVAL) {
    switch (GetLastError()) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    default:
      break;
    }
  }
#endif
  return errno != 0 ? errno : EIO;
}

} // namespace

void complain(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  line += message;
  write_error_line(line);
}

int out_of_memory(std::string_view program) {
  const std::string_view reason = run_fault_words(Run_Fault::out_of_memory);
  std::fwrite(program.data(), 1, program.size(), stderr);
  std::fputs(": ", stderr);
  std::fwrite(reason.data(), 1, reason.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  return exit_failure;
}

int report(std::string_view program, std::string_view file_name,
           const Outcome &outcome) {
  if (!outcome.ok()) {
    complain(program, describe(outcome.error, file_name));
    return exit_failure;
  }
  char digits[16];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, outcome.gap).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  errno = 0;
#ifdef SIGXFSZ
  // A write past RLIMIT_FSIZE then fails with EFBIG, a message like any
  // other write's failure, instead of a signal that ends the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // Only the flush detects a full disk or a closed pipe, and it must happen
  // while the program can still report it and fail.
  if (std::fwrite(digits, 1, length, stdout) != length ||
      std::fflush(stdout) != 0) {
    complain(program, describe(Run_Fault::write_failed, write_failure_cause()));
    return exit_failure;
  }
  return exit_success;
}

} // namespace gap
