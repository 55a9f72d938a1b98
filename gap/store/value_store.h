// Where a run keeps its values and, once they are read, the sort's
// scratch: in memory, or in one temporary file when memory will not hold
// them.
#ifndef GAPFIND_STORE_VALUE_STORE_H
#define GAPFIND_STORE_VALUE_STORE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "gap/base.h"
#include "gap/platform/huge_pages.h"
#include "gap/platform/spill_file.h"
#include "gap/sort/sort_storage.h"

namespace gap::detail {

// The bytes a run may still take in memory, asked once the count is known:
// memory_budget() in the programs; tests pass their own to make a run
// spill. std::nullopt: no bound.
using Budget_Function = std::optional<std::uint64_t> (*)() noexcept;

// A run holds each value twice: as read, and in the sort's scratch.
inline constexpr std::uint64_t bytes_per_value = 2 * sizeof(Value);

// What a run takes in memory beside its values and scratch (the read
// block, the program, its stack and runtime, the page tables of the
// values, the input's cache in a memory control group), held back from the
// budget so that a run spills before it takes the last of its memory.
inline constexpr std::uint64_t budget_margin = std::uint64_t{16} << 20;

// The values of a run, appended in file order, then the sort's scratch.
// In memory they grow by doubling and are backed with memory (huge pages
// where the system has them) ahead of the writes; once they would not fit
// the budget, or memory is refused, they move to a temporary file, whose
// space is reserved a step ahead of the writes. Either way a write the
// store has made room for cannot fail. Move-only; never throws.
class Value_Store final : public Sort_Storage {
public:
  Value_Store() = default;
  ~Value_Store() = default;
  Value_Store(Value_Store &&other) noexcept;
  Value_Store &operator=(Value_Store &&other) noexcept;
  Value_Store(const Value_Store &) = delete;
  Value_Store &operator=(const Value_Store &) = delete;

  [[nodiscard]] Value *data() const { return begin_; }
  [[nodiscard]] Count size() const { return static_cast<Count>(end_ - begin_); }
  [[nodiscard]] const Value *begin() const { return begin_; }
  [[nodiscard]] const Value *end() const { return end_; }

  // Whether the values live in the temporary file.
  [[nodiscard]] bool spilled() const { return file_.is_open(); }

  // Why no temporary file could be had or grown, once make_room or scratch
  // has failed: an errno.
  [[nodiscard]] int spill_error() const { return spill_error_; }

  // Plans for `count` values (at least 1), of which the input can hold at
  // most `likely`: they are reserved in memory, or in the temporary file
  // where `likely` values and their scratch, with budget_margin, exceed
  // `budget`. A reservation memory refuses is no fault yet: the values grow
  // as they arrive. False, with spill_error, when the file that was to
  // hold them could not be had.
  bool plan(Count count, Count likely, std::optional<std::uint64_t> budget);

  // Room for `more` values past size() (no more than the count), backed:
  // append may then write them. False, with spill_error, when neither
  // memory nor the temporary file holds them.
  bool make_room(std::size_t more);

  // Appends values that make_room has made room for.
  void append(Value value) { *end_++ = value; }
  void append(const Value *first, std::size_t count) {
    end_ = std::copy(first, first + count, end_);
  }

  // Room for the sort's scratch, size() values, once every value is in;
  // nullptr, with spill_error, when neither memory nor the temporary file
  // holds it. The values may move.
  Value *scratch();

  // Once spilled: the values whose sort, with its scratch, the budget
  // holds, and advice on the file's pages (spill_file.h).
  [[nodiscard]] std::size_t held() const override;
  std::size_t copy(const Value *from, std::size_t count, Value *to) override;
  void discard(const Value *first, std::size_t count) override;
  void written(const Value *first, std::size_t count) override;
  void stream(const Value *first, std::size_t count, bool once) override;

private:
  [[nodiscard]] bool fits_in_memory(std::size_t values) const;
  void grow_in_memory(std::size_t capacity);
  bool spill(std::size_t needed);
  bool reserve_in_file(std::size_t bytes);
  void rebase(Value *begin);
  [[nodiscard]] std::size_t offset_of(const Value *value) const;

  Value *begin_ = nullptr;
  Value *end_ = nullptr;
  std::size_t capacity_ = 0; // values held before the storage must grow
  std::size_t count_ = 0;    // the most values there can be
  std::optional<std::uint64_t> budget_;
  std::unique_ptr<Value[]> memory_;
  std::unique_ptr<Value[]> scratch_memory_;
  Page_Backing backing_;
  Spill_File file_;
  int spill_error_ = 0;
};

} // namespace gap::detail

#endif
