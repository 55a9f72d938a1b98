#include "gap/store/value_store.h"

#include <new>
#include <utility>

namespace gap::detail {
namespace {

// The temporary file's space is reserved this far ahead at most: a call
// per 4 MiB written (200 for 10^8 values) costs nothing beside the writes,
// and holds little disk the values may never fill.
constexpr std::size_t reserve_step_bytes = std::size_t{4} << 20;

// In the temporary file the scratch starts at the first page after the
// values, so that its pages and vectors are aligned as in memory.
constexpr std::size_t scratch_alignment = 4096;

std::size_t round_up(std::size_t bytes, std::size_t step) {
  return (bytes + step - 1) / step * step;
}

// While the values stream into the file, the write-back of each step
// starts this far behind the step being reserved, which the reader may
// still write: left to the system, a memory group's reclaim waits on it.
constexpr std::size_t write_back_lag_bytes = std::size_t{32} << 20;

} // namespace

Value_Store::Value_Store(Value_Store &&other) noexcept
    : begin_(std::exchange(other.begin_, nullptr)),
      end_(std::exchange(other.end_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      count_(std::exchange(other.count_, 0)), budget_(other.budget_),
      memory_(std::move(other.memory_)),
      scratch_memory_(std::move(other.scratch_memory_)),
      backing_(std::exchange(other.backing_, {})),
      file_(std::move(other.file_)), spill_error_(other.spill_error_) {}

Value_Store &Value_Store::operator=(Value_Store &&other) noexcept {
  if (this != &other) {
    begin_ = std::exchange(other.begin_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    count_ = std::exchange(other.count_, 0);
    budget_ = other.budget_;
    memory_ = std::move(other.memory_);
    scratch_memory_ = std::move(other.scratch_memory_);
    backing_ = std::exchange(other.backing_, {});
    file_ = std::move(other.file_);
    spill_error_ = other.spill_error_;
  }
  return *this;
}

bool Value_Store::fits_in_memory(std::size_t values) const {
  return !budget_ || values * bytes_per_value + budget_margin <= *budget_;
}

bool Value_Store::plan(Count count, Count likely,
                       std::optional<std::uint64_t> budget) {
  count_ = static_cast<std::size_t>(count);
  budget_ = budget;
  const auto wanted = static_cast<std::size_t>(likely);
  if (!fits_in_memory(wanted)) {
    return spill(0);
  }
  try {
    grow_in_memory(wanted);
  } catch (const std::bad_alloc &) {
    // The values grow from nothing as they arrive.
  }
  return true;
}

// Before a block's values arrive: room for as many as it can hold (no more
// than the count), backed with memory, so that the values' pages are had a
// huge page at a time instead of faulted in one by one as they are written,
// and only as far as the file fills them; or reserved in the file, as far
// as the values go and a step beyond. The values grow here, by doubling,
// so that each larger array is advised before the values are copied into
// it: a pipe's values start in an array too small for huge pages.
bool Value_Store::make_room(std::size_t more) {
  const auto held = static_cast<std::size_t>(end_ - begin_);
  const std::size_t needed = held + std::min(more, count_ - held);
  if (spilled()) {
    return reserve_in_file(needed * sizeof(Value));
  }
  if (needed > capacity_) {
    const std::size_t grown = std::min(std::max(needed, 2 * capacity_), count_);
    if (!fits_in_memory(grown)) {
      return spill(needed);
    }
    try {
      grow_in_memory(grown);
    } catch (const std::bad_alloc &) {
      return spill(needed);
    }
  }
  backing_.back_to(begin_ + needed);
  return true;
}

// Throws std::bad_alloc, leaving the values as they were.
void Value_Store::grow_in_memory(std::size_t capacity) {
  // Left uninitialised, as make_unique_for_overwrite leaves it (GCC 11 and
  // later): the copy and the reads fill it.
  auto grown = std::unique_ptr<Value[]>(new Value[capacity]);
  Page_Backing backing(grown.get(), capacity * sizeof(Value));
  const auto held = static_cast<std::size_t>(end_ - begin_);
  backing.back_to(grown.get() + held);
  std::copy(begin_, end_, grown.get());
  memory_ = std::move(grown);
  backing_ = backing;
  capacity_ = capacity;
  begin_ = memory_.get();
  end_ = begin_ + held;
}

// Moves the values held to the temporary file, with room for `needed`.
bool Value_Store::spill(std::size_t needed) {
  spill_error_ = file_.make();
  if (spill_error_ != 0) {
    return false;
  }
  const auto held = static_cast<std::size_t>(end_ - begin_);
  if (!reserve_in_file(std::max(needed, held) * sizeof(Value))) {
    file_ = {};
    return false;
  }
  auto *const moved = reinterpret_cast<Value *>(file_.data());
  std::copy(begin_, end_, moved);
  memory_.reset();
  backing_ = {};
  capacity_ = count_;
  begin_ = moved;
  end_ = moved + held;
  return true;
}

// Reserves the file's first `bytes`, rounded up to a whole step but not
// past the largest size the values and their scratch can reach.
bool Value_Store::reserve_in_file(std::size_t bytes) {
  const std::size_t most = round_up(count_ * sizeof(Value), scratch_alignment) +
                           count_ * sizeof(Value);
  const std::size_t reserved =
      std::max(bytes, std::min(round_up(bytes, reserve_step_bytes), most));
  const std::size_t before = file_.reserved();
  spill_error_ = file_.reserve(reserved);
  if (spill_error_ != 0) {
    return false;
  }
  if (before > write_back_lag_bytes) {
    file_.write_back(0, before - write_back_lag_bytes);
  }
  // While spill moves them, the values are still in memory.
  if (memory_ == nullptr) {
    rebase(reinterpret_cast<Value *>(file_.data()));
  }
  return true;
}

void Value_Store::rebase(Value *begin) {
  end_ = begin + (end_ - begin_);
  begin_ = begin;
}

// In memory as the values are, unless memory refuses it; then the values
// move to the temporary file, and the scratch follows them there.
Value *Value_Store::scratch() {
  const auto held = static_cast<std::size_t>(end_ - begin_);
  if (!spilled()) {
    try {
      scratch_memory_ = std::unique_ptr<Value[]>(new Value[held]);
      Page_Backing(scratch_memory_.get(), held * sizeof(Value))
          .back_to(scratch_memory_.get() + held);
      return scratch_memory_.get();
    } catch (const std::bad_alloc &) {
      if (!spill(held)) {
        return nullptr;
      }
    }
  }
  const std::size_t offset = round_up(held * sizeof(Value), scratch_alignment);
  if (!reserve_in_file(offset + held * sizeof(Value))) {
    return nullptr;
  }
  return begin_ + offset / sizeof(Value);
}

std::size_t Value_Store::held() const {
  if (!budget_) {
    return count_;
  }
  return *budget_ > budget_margin
             ? static_cast<std::size_t>((*budget_ - budget_margin) /
                                        bytes_per_value)
             : 0;
}

std::size_t Value_Store::copy(const Value *from, std::size_t count, Value *to) {
  return file_.copy(offset_of(from), offset_of(to), count * sizeof(Value)) /
         sizeof(Value);
}

void Value_Store::discard(const Value *first, std::size_t count) {
  file_.discard(offset_of(first), count * sizeof(Value));
}

void Value_Store::stream(const Value *first, std::size_t count, bool once) {
  file_.stream(offset_of(first), count * sizeof(Value), once);
}

void Value_Store::written(const Value *first, std::size_t count) {
  file_.write_back(offset_of(first), count * sizeof(Value));
}

std::size_t Value_Store::offset_of(const Value *value) const {
  return static_cast<std::size_t>(reinterpret_cast<const char *>(value) -
                                  file_.data());
}

} // namespace gap::detail
