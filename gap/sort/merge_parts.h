// The scalar pieces of the vector merge kernels: where to split a merge into
// independent parts, and how to finish each part.
#ifndef GAPFIND_SORT_MERGE_PARTS_H
#define GAPFIND_SORT_MERGE_PARTS_H

#include <cstddef>

#include "gap/base.h"

namespace gap::detail {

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
