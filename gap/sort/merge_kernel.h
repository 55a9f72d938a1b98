// The merge step of Merge_Sort, in a plain version and in vector versions
// for the processors that have them, chosen once at run time.
#ifndef GAPFIND_MERGE_KERNEL_H
#define GAPFIND_MERGE_KERNEL_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "gap/gap.h"

// The vector kernels are written for x86-64 with GCC, Clang or MSVC.
#if defined(__x86_64__) || defined(_M_X64)
#define GAPFIND_X86_KERNELS 1
#else
#define GAPFIND_X86_KERNELS 0
#endif

namespace gap::detail {

// Merges the ascending runs left[0, left_count) and right[0, right_count),
// the halves of one call (right_count is left_count or left_count + 1), into
// out[0, left_count + right_count), which overlaps neither run.
using Merge_Function = void (*)(const Value *left, std::size_t left_count,
                                const Value *right, std::size_t right_count,
                                Value *out);

struct Merge_Kernel {
  const char *name;
  Merge_Function merge;
};

// What the vector kernels read past a run's end: a run is read as if it
// went on with this value for ever. It is the largest value, so the lanes it
// fills go last and are never written; where the runs hold it too, the
// values written are the same whichever copy goes first.
inline constexpr Value network_padding = INT32_MAX;

// The two-ended scalar merge: the reference every kernel must match, and
// the one every processor runs.
void merge(const Value *left, std::size_t left_count, const Value *right,
           std::size_t right_count, Value *out);

#if GAPFIND_X86_KERNELS
// Bitonic merging networks on 8 lanes (AVX2) and 16 lanes (AVX-512F). Run
// them only where the processor has the instructions.
void merge_avx2(const Value *left, std::size_t left_count, const Value *right,
                std::size_t right_count, Value *out);
void merge_avx512(const Value *left, std::size_t left_count, const Value *right,
                  std::size_t right_count, Value *out);
#endif

// The kernels this processor runs, the scalar one first and the fastest
// last.
std::span<const Merge_Kernel> supported_kernels();

// Merge_Sort with the given kernel for its larger merges; for tests and
// benchmarks, which run every kernel the processor has.
void merge_sort_with(Value *values, std::int32_t count,
                     const Merge_Kernel &kernel);

// Of the first `taken` values of the merge of left[0, left_count) and
// right[0, right_count), how many come from the left run. Equal values may
// be counted on either side: every split gives the same merged values.
std::size_t split_point(const Value *left, std::size_t left_count,
                        const Value *right, std::size_t right_count,
                        std::size_t taken);

// Merges ascending runs of any lengths, either possibly empty, into
// out[0, left_count + right_count); the leftovers of the vector kernels.
void merge_rest(const Value *left, std::size_t left_count, const Value *right,
                std::size_t right_count, Value *out);

} // namespace gap::detail

#endif
