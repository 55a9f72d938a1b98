// Both programs' work wrapped so that running out of memory is reported.
#ifndef GAPFIND_MEMORY_GUARD_H
#define GAPFIND_MEMORY_GUARD_H

#include <cstdlib>
#include <exception>
#include <new>

#include "apps/report.h"

namespace gap {

// Returns run()'s exit status. D reports its own memory faults; a
// std::bad_alloc from the name or the message makes the program write
// "program: out of memory" and return exit_failure. Throwing allocates:
// where the runtime's emergency pool could not be had at start, bad_alloc
// reaches std::terminate instead of the catch, so the terminate handler
// writes the same line. `program` is a template argument because the
// handler is a plain function pointer and carries no state.
template <const char *program, class Run> int run_guarded(Run run) {
  std::set_terminate([] {
    out_of_memory(program);
    std::_Exit(exit_failure);
  });
  try {
    return run();
  } catch (const std::bad_alloc &) {
    return out_of_memory(program);
  }
}

} // namespace gap

#endif
