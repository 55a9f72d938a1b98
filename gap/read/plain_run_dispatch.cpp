// The run readers this processor runs, found once at the first read.
#include <span>

#include "gap/read/plain_run.h"
#include "gap/simd/built_targets.h"
#include "gap/simd/targets.h"

namespace gap::detail {
namespace {

// Every run reader built in, from the narrowest target.
#define GAPFIND_RUN_READER_ADDRESS(target) , &target##_run_reader
using Run_Readers = Built_Targets<Plain_Run_Reader GAPFIND_RUN_READER_TARGETS(
    GAPFIND_RUN_READER_ADDRESS)>;
#undef GAPFIND_RUN_READER_ADDRESS

} // namespace

std::span<const Built<Plain_Run_Reader>> built_run_readers() {
  return Run_Readers::built();
}

Plain_Run_Function fastest_run_reader() {
  const Plain_Run_Reader *const fastest = Run_Readers::fastest();
  return fastest == nullptr ? nullptr : fastest->read;
}

} // namespace gap::detail
