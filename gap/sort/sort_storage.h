// What a sort on values and scratch that memory does not hold tells their
// storage, so that the system writes back and drops the right pages.
#ifndef GAPFIND_SORT_SORT_STORAGE_H
#define GAPFIND_SORT_SORT_STORAGE_H

#include <cstddef>

#include "gap/base.h"

namespace gap::detail {

// The storage of a sort's values and scratch, told of the calls of more
// values than memory holds with their scratch. Its advice never fails and
// never changes a value the sort will read.
class Sort_Storage {
public:
  // The most values a call may sort with its scratch in memory; larger
  // calls advise the storage.
  [[nodiscard]] virtual std::size_t held() const = 0;

  // Copies from[0, count) to to[0, count), which do not overlap, as far as
  // the storage can: how many it copied, from the first.
  virtual std::size_t copy(const Value *from, std::size_t count, Value *to) = 0;

  // first[0, count) holds nothing the sort will read before writing it.
  virtual void discard(const Value *first, std::size_t count) = 0;

  // first[0, count) is now read once, in order (`once`), or no longer.
  virtual void stream(const Value *first, std::size_t count, bool once) = 0;

  // first[0, count) is written and will not change before it is read.
  virtual void written(const Value *first, std::size_t count) = 0;

protected:
  Sort_Storage() = default;
  ~Sort_Storage() = default;
  Sort_Storage(const Sort_Storage &) = default;
  Sort_Storage(Sort_Storage &&) = default;
  Sort_Storage &operator=(const Sort_Storage &) = default;
  Sort_Storage &operator=(Sort_Storage &&) = default;
};

} // namespace gap::detail

#endif
