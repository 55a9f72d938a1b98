// How both programs run their work: out of memory anywhere, they say so.
#ifndef GAPFIND_MEMORY_GUARD_H
#define GAPFIND_MEMORY_GUARD_H

#include <cstdlib>
#include <exception>
#include <new>

#include "apps/report.h"

namespace gap {

// Returns run()'s exit status. D keeps its own memory faults to itself; the
// name and the message may still find none to be had, and then the program
// writes "program: out of memory" and ends with exit_failure. Throwing
// takes memory too: where even the runtime's reserve for that could not be
// had at start, a std::bad_alloc ends in std::terminate instead of the
// catch, so the terminate handler says the same. The name is a template
// argument because that handler is a plain function, which carries no
// state.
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
