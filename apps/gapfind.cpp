// gapfind FILE: writes the minimum gap of the value file FILE.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "apps/report.h"
#include "gap/gap.h"

int main(int argc, char **argv) {
  if (argc <= 1) {
    std::fputs("Usage: program_name <filename>\n", stderr);
    std::fflush(stderr);
    return gap::exit_usage;
  }
  // D keeps its own memory faults to itself; the name and the message may
  // still find none to be had. Throwing takes memory too: where even the
  // runtime's reserve for that could not be had at start, a std::bad_alloc
  // ends in std::terminate instead of the catch below.
  std::set_terminate([] {
    gap::out_of_memory("gapfind");
    std::_Exit(gap::exit_failure);
  });
  try {
    const std::string file_name(argv[1]);
    return gap::report("gapfind", file_name, gap::D(file_name));
  } catch (const std::bad_alloc &) {
    return gap::out_of_memory("gapfind");
  }
}
