// gapfind FILE: writes the minimum gap of the value file FILE.
#include <cstdio>
#include <string>

#include "apps/report.h"
#include "gap/gap.h"

int main(int argc, char **argv) {
  if (argc <= 1) {
    std::fputs("Usage: program_name <filename>\n", stderr);
    std::fflush(stderr);
    return gap::exit_usage;
  }
  const std::string file_name(argv[1]);
  return gap::report("gapfind", file_name, gap::D(file_name));
}
