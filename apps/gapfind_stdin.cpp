// gapfind_stdin: reads a value file's name as the first word on standard
// input and writes the minimum gap of that file.
#include <iostream>
#include <string>

#include "apps/report.h"
#include "gap/gap.h"

int main() {
  std::string file_name;
  if (!(std::cin >> file_name)) {
    gap::complain("gapfind_stdin", "no file name on standard input");
    return gap::exit_failure;
  }
  return gap::report("gapfind_stdin", file_name, gap::D(file_name));
}
