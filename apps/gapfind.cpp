// gapfind FILE: writes the minimum gap of the value file FILE.
#include <cstdio>
#include <string>

#include "apps/memory_guard.h"
#include "apps/report.h"
#include "gap/gap.h"
#include "gap/text/diagnostic.h"

namespace {

constexpr char program[] = "gapfind";

} // namespace

int main(int argc, char **argv) {
  if (argc <= 1) {
    std::fwrite(gap::usage_line.data(), 1, gap::usage_line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return gap::exit_usage;
  }
  return gap::run_guarded<program>([argv] {
    const std::string file_name(argv[1]);
    return gap::report(program, file_name, gap::D(file_name));
  });
}
