// gapfind_stdin: reads a value file's name as the first word on standard
// input and writes the minimum gap of that file.
#include "apps/memory_guard.h"
#include "apps/report.h"
#include "apps/stdin_name.h"
#include "gap/gap.h"
#include "gap/text/diagnostic.h"

namespace {

constexpr char program[] = "gapfind_stdin";

// Reads the name, runs D on it and reports; returns the exit status.
int run() {
  const gap::Name_Read read = gap::read_name(stdin);
  switch (read.status) {
  case gap::Name_Read::Status::name:
    return gap::report(program, read.name, gap::D(read.name));
  case gap::Name_Read::Status::no_name:
    gap::complain(program, gap::describe(gap::Run_Fault::no_name));
    break;
  case gap::Name_Read::Status::too_long:
    gap::complain(program, gap::describe(gap::Run_Fault::name_too_long));
    break;
  case gap::Name_Read::Status::read_failed:
    gap::complain(program, gap::describe(gap::Run_Fault::name_read_failed,
                                         read.os_error));
    break;
  }
  return gap::exit_failure;
}

} // namespace

int main() { return gap::run_guarded<program>(run); }
