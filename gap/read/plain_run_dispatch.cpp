// Which run readers this processor runs, found once at the first read.
#include <array>
#include <cstddef>
#include <span>

#include "gap/platform/cpu_features.h"
#include "gap/platform/targets.h"
#include "gap/read/plain_run.h"

namespace gap::detail {
namespace {

// Every run reader built in, from the narrowest target, then a null
// pointer, which keeps the list well formed where the build has no vector
// targets.
#define GAPFIND_RUN_READER_ADDRESS(target) &target##_run_reader,
constexpr std::array listed = {GAPFIND_RUN_READER_TARGETS(
    GAPFIND_RUN_READER_ADDRESS) static_cast<const Plain_Run_Reader *>(nullptr)};
#undef GAPFIND_RUN_READER_ADDRESS
constexpr std::size_t built_count = listed.size() - 1;

struct Run_Readers {
  std::array<Built_Run_Reader, built_count> built{};
  Plain_Run_Function fastest = nullptr;
};

Run_Readers find_run_readers() {
  Run_Readers readers;
  for (std::size_t i = 0; i != built_count; ++i) {
    const Plain_Run_Reader &reader = *listed[i];
    const bool runs = cpu_has(reader.needs);
    readers.built[i] = {reader, runs};
    if (runs) {
      readers.fastest = reader.read;
    }
  }
  return readers;
}

const Run_Readers &run_readers() {
  static const Run_Readers readers = find_run_readers();
  return readers;
}

} // namespace

std::span<const Built_Run_Reader> built_run_readers() {
  return run_readers().built;
}

Plain_Run_Function fastest_run_reader() { return run_readers().fastest; }

} // namespace gap::detail
