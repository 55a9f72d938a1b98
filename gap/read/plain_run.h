// The value reader's fastest path: runs of plain tokens read 64 bytes at a
// time, in a vector version for each target, the fastest chosen once at run
// time, and a portable version of the same loop for the tests.
//
// Each 64-byte chunk is classified into bit masks (digits, white space, signs);
// the ends of its whole plain tokens come from the masks; then several tokens'
// digits are converted per vector operation (plain_run_loop.h). Anything
// unusual (a byte of none of those classes, a sign not opening a token, a token
// longer than a conversion lane, a value out of range) ends the run before it,
// and the reader's other paths take over.
#ifndef GAPFIND_READ_PLAIN_RUN_H
#define GAPFIND_READ_PLAIN_RUN_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "gap/base.h"
#include "gap/read/source.h"
#include "gap/simd/built_targets.h"
#include "gap/simd/cpu_features.h"
#include "gap/simd/targets.h"

namespace gap::detail {

// The most values a run reader is asked for per call, and the tokens it finds
// before converting any: a batch spans dozens of chunks, so the call and the
// copy of its values are small beside the parse, and its token ends stay in
// cache.
inline constexpr std::size_t plain_run_batch = 256;

// Values written in groups of up to 8 (a 512-bit vector's 64-bit lanes): the
// last group may write this many past the last value reported.
inline constexpr std::size_t plain_run_slack = 7;

struct Plain_Run {
  const char *end = nullptr;   // the first byte not read
  std::size_t values = 0;      // how many values were written
  std::int64_t line_feeds = 0; // in [start, end)
};

// Reads the plain tokens from `p` on, each ended by white space, into
// out[0, most), stopping before the first token that is not plain or not whole
// before the block's end mark, or after `most`. `p` opens a token or is white
// space, and the byte before it is white space or the block's start. Needs
// Block_Buffer's layout (source.h): a token at the block's start is loaded back
// from its end through the zeroed margin, and a chunk loaded from the end mark
// runs into the tail. `out` has room for most + plain_run_slack values. Returns
// {p, 0, 0}, having read nothing, where the first token is not plain.
using Plain_Run_Function = Plain_Run (*)(const char *p, Value *out,
                                         std::size_t most);

struct Plain_Run_Reader {
  const char *name;
  Cpu_Features needs; // what a processor must have to run it
  Plain_Run_Function read;
};

// TARGET_run_reader for each vector target: plain_run_loop.h's loop over the
// operations plain_run_ops.h builds from the target's byte primitives
// (plain_run_TARGET.cpp). Runs only where the processor has their
// instructions.
#define GAPFIND_DECLARE_RUN_READER(target)                                     \
  extern const Plain_Run_Reader target##_run_reader;
GAPFIND_RUN_READER_TARGETS(GAPFIND_DECLARE_RUN_READER)
#undef GAPFIND_DECLARE_RUN_READER

// The same loop on plain C++ masks and lanes, for the tests only
// (plain_run_emulated.cpp): runs on any processor, slower than reading token by
// token.
extern const Plain_Run_Reader emulated_run_reader;

// The AVX-512 reader's own code on SIMDe's portable versions of its
// intrinsics, on any processor; built into the tests alone
// (plain_run_avx512.cpp, built again).
extern const Plain_Run_Reader avx512_simde_run_reader;

// Every run reader built in, from the narrowest target.
std::span<const Built<Plain_Run_Reader>> built_run_readers();

// The run reader the value reader uses on this processor, or nullptr where
// none is faster than reading token by token.
Plain_Run_Function fastest_run_reader();

} // namespace gap::detail

#endif
