#include "gap/store/value_store.h"

#include <cerrno>
#include <new>
#include <utility>

namespace gap::detail {
namespace {

// Spilled values reach the file through a buffer of this many: 1 MiB,
// two of the reader's blocks' worth (a 256 KiB block holds at most 131073
// values), a write call per 262144 values, which costs nothing beside
// parsing them.
constexpr std::size_t write_buffer_values = std::size_t{1} << 18;

// In the temporary file the scratch starts at the first 4 KiB block after
// the values, as the values start at the first: the top call's copy and
// merge move whole blocks of the file.
constexpr std::size_t scratch_alignment = 4096;

std::size_t round_up(std::size_t bytes, std::size_t step) {
  return (bytes + step - 1) / step * step;
}

} // namespace

Value_Store::Value_Store(Value_Store &&other) noexcept
    : budget_(other.budget_), begin_(std::exchange(other.begin_, nullptr)),
      end_(std::exchange(other.end_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      count_(std::exchange(other.count_, 0)),
      flushed_(std::exchange(other.flushed_, 0)),
      next_ask_(std::exchange(other.next_ask_, 0)),
      memory_(std::move(other.memory_)),
      scratch_memory_(std::move(other.scratch_memory_)),
      backing_(std::exchange(other.backing_, {})),
      scratch_backing_(std::exchange(other.scratch_backing_, {})),
      file_(std::move(other.file_)), spill_error_(other.spill_error_) {}

Value_Store &Value_Store::operator=(Value_Store &&other) noexcept {
  if (this != &other) {
    budget_ = other.budget_;
    begin_ = std::exchange(other.begin_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    count_ = std::exchange(other.count_, 0);
    flushed_ = std::exchange(other.flushed_, 0);
    next_ask_ = std::exchange(other.next_ask_, 0);
    memory_ = std::move(other.memory_);
    scratch_memory_ = std::move(other.scratch_memory_);
    backing_ = std::exchange(other.backing_, {});
    scratch_backing_ = std::exchange(other.scratch_backing_, {});
    file_ = std::move(other.file_);
    spill_error_ = other.spill_error_;
  }
  return *this;
}

// `values` and their scratch, of which `held` values and their scratch are
// in memory already, asked of the budget now (what the process holds is
// counted in it, what it has yet to add is not), and when to ask again.
bool Value_Store::fits_in_memory(std::size_t values, std::size_t held) {
  const std::optional<std::uint64_t> budget = budget_();
  const std::uint64_t bytes = (values - held) * bytes_per_value;
  if (!fits_budget(bytes, budget)) {
    return false;
  }
  next_ask_ = held + values_until_next_ask(budget);
  return true;
}

bool Value_Store::plan(Count count, Count likely) {
  count_ = static_cast<std::size_t>(count);
  const auto wanted = static_cast<std::size_t>(likely);
  if (!fits_in_memory(wanted, 0)) {
    return spill();
  }
  try {
    grow_in_memory(wanted);
  } catch (const std::bad_alloc &) {
    // The values grow from nothing as they arrive.
  }
  return true;
}

// Before a block's values arrive. In memory: room for as many as it can
// hold (no more than the count), backed, and as much scratch, so that the
// pages are had a huge page at a time instead of faulted in one by one as
// they are written, and only as far as the file fills them: the run's
// memory grows with the values, in steps the budget is asked of, not by a
// leap for the scratch once they are in. The values grow here, by
// doubling, so that each larger array is advised before the values are
// copied into it: a pipe's values start in an array too small for huge
// pages. Spilled: a buffer that holds them, written to the file when full.
bool Value_Store::make_room(std::size_t more) {
  const auto held = static_cast<std::size_t>(size());
  const std::size_t wanted = std::min(more, count_ - held);
  if (spilled()) {
    const auto buffered = static_cast<std::size_t>(end_ - begin_);
    if (buffered + wanted <= capacity_) {
      return true;
    }
    if (!flush()) {
      return false;
    }
    if (wanted > capacity_) {
      try {
        memory_ = uninitialised_values(wanted);
      } catch (const std::bad_alloc &) {
        spill_error_ = ENOMEM;
        return false;
      }
      capacity_ = wanted;
      begin_ = end_ = memory_.get();
    }
    return true;
  }
  const std::size_t needed = held + wanted;
  if (needed > capacity_) {
    const std::size_t grown = std::min(std::max(needed, 2 * capacity_), count_);
    // Until the old arrays go, the new ones come on top of them.
    if (!fits_in_memory(grown + held, held)) {
      return spill() && make_room(more);
    }
    try {
      grow_in_memory(grown);
    } catch (const std::bad_alloc &) {
      return spill() && make_room(more);
    }
  } else if (held >= next_ask_) {
    if (!fits_in_memory(capacity_, held)) {
      return spill() && make_room(more);
    }
  }
  backing_.back_to(begin_ + needed);
  scratch_backing_.back_to(scratch_memory_.get() + needed);
  return true;
}

// Throws std::bad_alloc, leaving the values as they were. The old scratch
// holds nothing yet, so the new one is backed, not copied.
void Value_Store::grow_in_memory(std::size_t capacity) {
  auto grown = uninitialised_values(capacity);
  auto scratch = uninitialised_values(capacity);
  Page_Backing backing(grown.get(), capacity * sizeof(Value));
  Page_Backing scratch_backing(scratch.get(), capacity * sizeof(Value));
  const auto held = static_cast<std::size_t>(end_ - begin_);
  backing.back_to(grown.get() + held);
  scratch_backing.back_to(scratch.get() + held);
  std::copy(begin_, end_, grown.get());
  memory_ = std::move(grown);
  scratch_memory_ = std::move(scratch);
  backing_ = backing;
  scratch_backing_ = scratch_backing;
  capacity_ = capacity;
  begin_ = memory_.get();
  end_ = begin_ + held;
}

// Moves the values held in memory to the temporary file, and from then on
// takes them in a buffer of write_buffer_values.
bool Value_Store::spill() {
  spill_error_ = file_.make();
  if (spill_error_ != 0) {
    return false;
  }
  std::unique_ptr<Value[]> buffer;
  try {
    buffer = uninitialised_values(write_buffer_values);
  } catch (const std::bad_alloc &) {
    spill_error_ = ENOMEM;
  }
  const auto held = static_cast<std::size_t>(end_ - begin_);
  if (spill_error_ == 0 && held > 0) {
    spill_error_ = file_.write(0, begin_, held * sizeof(Value));
  }
  if (spill_error_ != 0) {
    file_ = {};
    return false;
  }
  memory_ = std::move(buffer);
  scratch_memory_.reset();
  backing_ = {};
  scratch_backing_ = {};
  capacity_ = write_buffer_values;
  flushed_ = held;
  begin_ = end_ = memory_.get();
  return true;
}

// Writes the buffered values to the file and empties the buffer.
bool Value_Store::flush() {
  const auto buffered = static_cast<std::size_t>(end_ - begin_);
  spill_error_ =
      file_.write(flushed_ * sizeof(Value), begin_, buffered * sizeof(Value));
  if (spill_error_ != 0) {
    return false;
  }
  flushed_ += buffered;
  end_ = begin_;
  return true;
}

bool Value_Store::finish() {
  if (!spilled()) {
    return true;
  }
  if (!flush()) {
    return false;
  }
  memory_.reset();
  begin_ = end_ = nullptr;
  capacity_ = 0;
  return true;
}

std::size_t Value_Store::scratch_index() const {
  return round_up(flushed_ * sizeof(Value), scratch_alignment) / sizeof(Value);
}

bool Value_Store::read(std::size_t first, std::span<Value> to) {
  if (!spilled()) {
    std::copy(begin_ + first, begin_ + first + to.size(), to.begin());
    return true;
  }
  const std::size_t from_file =
      first < flushed_ ? std::min(to.size(), flushed_ - first) : 0;
  spill_error_ = file_.sync();
  if (spill_error_ == 0) {
    spill_error_ =
        file_.read(first * sizeof(Value), to.data(), from_file * sizeof(Value));
  }
  if (spill_error_ != 0) {
    return false;
  }
  const std::size_t buffered = to.size() - from_file;
  if (buffered > 0) {
    const Value *const start = begin_ + (first + from_file - flushed_);
    std::copy(start, start + buffered,
              to.begin() + static_cast<std::ptrdiff_t>(from_file));
  }
  return true;
}

} // namespace gap::detail
