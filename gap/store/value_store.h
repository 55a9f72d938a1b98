// Where a run keeps its values and, once they are read, the sort's
// scratch: in memory, or in one temporary file when memory will not hold
// them.
#ifndef GAPFIND_STORE_VALUE_STORE_H
#define GAPFIND_STORE_VALUE_STORE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "gap/base.h"
#include "gap/platform/huge_pages.h"
#include "gap/platform/spill_file.h"

namespace gap::detail {

// The bytes a run may still take in memory: memory_budget() in the
// programs; tests pass their own to make a run spill. std::nullopt: no
// bound.
using Budget_Function = std::optional<std::uint64_t> (*)() noexcept;

// A run holds each value twice: as read, and in the sort's scratch.
inline constexpr std::uint64_t bytes_per_value = 2 * sizeof(Value);

// What a run takes in memory beside its values and scratch (the read
// block, the program, its stack and runtime, the page tables of the
// values, the input's cache in a memory control group), held back from the
// budget so that a run spills before it takes the last of its memory.
inline constexpr std::uint64_t budget_margin = std::uint64_t{16} << 20;

// A run's memory grows in steps of at most a MiB of values (and as much
// scratch), and the budget is asked again before each step is backed: a
// limit lowered, or memory taken by runs sharing the group, is seen before
// the run touches more than a step of what is no longer there, well within
// budget_margin. An ask reads a few small files of the kernel's.
inline constexpr std::size_t budget_step_values =
    (std::size_t{1} << 20) / sizeof(Value);

// `count` values left uninitialised, as make_unique_for_overwrite (which
// GCC 10 lacks) leaves them: whoever asks writes them before reading.
// Throws std::bad_alloc.
inline std::unique_ptr<Value[]> uninitialised_values(std::size_t count) {
  return std::unique_ptr<Value[]>(new Value[count]);
}

// Whether `bytes` more fit what `budget` leaves, with budget_margin.
inline bool fits_budget(std::uint64_t bytes,
                        std::optional<std::uint64_t> budget) {
  return !budget || bytes + budget_margin <= *budget;
}

// Where the budget bounds the run: how many values, with their scratch, it
// may add before it asks again.
inline std::size_t values_until_next_ask(std::optional<std::uint64_t> budget) {
  return budget ? budget_step_values : std::numeric_limits<std::size_t>::max();
}

// The values of a run, appended in file order, and the sort's scratch.
// In memory they grow by doubling and are backed with memory (huge pages
// where the system has them) ahead of the writes, the scratch in step with
// them; the budget is asked again at each step, so that runs sharing a
// memory group see what the others took. Once the rest would not fit, or
// memory is refused, they move to a temporary file, which the values reach
// through a write buffer of a fixed size: memory then holds no more than
// that buffer.
// Move-only; never throws.
class Value_Store {
public:
  explicit Value_Store(Budget_Function ask) : budget_(ask) {}
  ~Value_Store() = default;
  Value_Store(Value_Store &&other) noexcept;
  Value_Store &operator=(Value_Store &&other) noexcept;
  Value_Store(const Value_Store &) = delete;
  Value_Store &operator=(const Value_Store &) = delete;

  [[nodiscard]] Count size() const {
    return static_cast<Count>(flushed_ +
                              static_cast<std::size_t>(end_ - begin_));
  }

  // In memory: the values (and after finish, scratch()). Spilled: the
  // values not yet written to the file.
  [[nodiscard]] Value *data() const { return begin_; }
  [[nodiscard]] const Value *begin() const { return begin_; }
  [[nodiscard]] const Value *end() const { return end_; }

  // Whether the values live in the temporary file.
  [[nodiscard]] bool spilled() const { return file_.is_open(); }

  // Why no temporary file could be had or written, once plan, make_room or
  // finish has failed: an errno, or memory_backed_folder.
  [[nodiscard]] int spill_error() const { return spill_error_; }

  // Plans for `count` values (at least 1), of which the input can hold at
  // most `likely`: they are reserved in memory, or go to the temporary file
  // where `likely` values and their scratch do not fit the budget. A
  // reservation memory refuses is no fault yet: the values grow as they
  // arrive. False, with spill_error, when the file that was to hold them
  // could not be had.
  bool plan(Count count, Count likely);

  // Room for `more` values past size() (no more than the count): append
  // may then write them. False, with spill_error, when neither memory nor
  // the temporary file holds them.
  bool make_room(std::size_t more);

  // Appends values that make_room has made room for.
  void append(Value value) { *end_++ = value; }
  void append(const Value *first, std::size_t count) {
    end_ = std::copy(first, first + count, end_);
  }

  // Once every value is in. In memory the scratch is had already, grown
  // with the values; spilled, the last values are written to the file, and
  // the scratch follows them there. False, with spill_error, when the file
  // fails.
  bool finish();

  // In memory, once finished: room for size() values apart from data().
  [[nodiscard]] Value *scratch() const { return scratch_memory_.get(); }

  // Spilled, once finished: the file, its values from offset 0 and the
  // index of the scratch's first value.
  [[nodiscard]] Spill_File &file() { return file_; }
  [[nodiscard]] std::size_t scratch_index() const;

  [[nodiscard]] Budget_Function budget() const { return budget_; }

  // The values [first, first + to.size()), in memory or read from the file:
  // false, with spill_error, when the file fails.
  bool read(std::size_t first, std::span<Value> to);

private:
  bool fits_in_memory(std::size_t values, std::size_t held);
  void grow_in_memory(std::size_t capacity);
  bool spill();
  bool flush();

  Budget_Function budget_;
  Value *begin_ = nullptr;
  Value *end_ = nullptr;
  std::size_t capacity_ = 0; // values held before the storage must grow
  std::size_t count_ = 0;    // the most values there can be
  std::size_t flushed_ = 0;  // spilled: the values written to the file
  std::size_t next_ask_ = 0; // in memory: values held at the next budget ask
  std::unique_ptr<Value[]> memory_;
  std::unique_ptr<Value[]> scratch_memory_;
  Page_Backing backing_;
  Page_Backing scratch_backing_;
  Spill_File file_;
  int spill_error_ = 0;
};

} // namespace gap::detail

#endif
