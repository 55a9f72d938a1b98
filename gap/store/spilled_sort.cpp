// The recursion of Merge_Sort on arrays in a temporary file: a call whose
// values and scratch the budget holds reads its values, sorts them in
// memory and writes them back; a larger one merges its halves back
// through three fixed buffers. The top call alone copies its values to its
// scratch, through the same buffers: below it a call's scratch in the file
// holds its values already (merge_recursion.h), so its copy reads and
// writes nothing.
// Each read names the one that follows it (Spill_File::will_read), and
// what a merge has read, which nothing reads again before it is written,
// is dropped from the page cache and the disk (Spill_File::discard).
// The file is synced once, before the gap is scanned: a write the file
// system took and failed on its way to the disk, after which a read may
// have had the blocks from before, is the run's error, never a gap.
#include "gap/store/spilled_sort.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include "gap/minimum_gap.h"
#include "gap/platform/huge_pages.h"
#include "gap/sort/merge_recursion.h"
#include "gap/sort/merge_scalar.h"

namespace gap::detail {
namespace {

// Each of the merge's three buffers holds this many values: 1 MiB, a read
// or write call per 262144 values, which costs microseconds beside the
// milliseconds of the copy, and 3 MiB in all, which a memory group lowered
// to 8 MiB still holds.
constexpr std::size_t buffer_values = std::size_t{1} << 18;

// A sorted run in the file, read through a buffer from its first value.
class Run_Reader {
public:
  Run_Reader(std::size_t first, std::size_t count, Value *buffer)
      : next_(first), left_(count), buffer_(buffer) {}

  // Whether the buffer holds a value to take, refilling it from the file
  // once it is used up: false once the run is over, or with `error` set to
  // the file's errno where the read fails; false, `error` kept, where it
  // holds a failure already (a write of the merge's out buffer), which a
  // later read must not clear.
  bool ready(Spill_File &file, int &error) {
    if (error != 0) {
      return false;
    }
    if (at_ != end_) {
      return true;
    }
    const std::size_t count = std::min(left_, buffer_values);
    error = file.read(next_ * sizeof(Value), buffer_, count * sizeof(Value));
    if (error == 0) {
      // A merge's halves are never read again before they are written:
      // the call's parent merges what this merge writes.
      file.discard(next_ * sizeof(Value), count * sizeof(Value));
      file.will_read((next_ + count) * sizeof(Value),
                     std::min(left_ - count, buffer_values) * sizeof(Value));
    }
    next_ += count;
    left_ -= count;
    at_ = buffer_;
    end_ = buffer_ + count;
    return error == 0 && count > 0;
  }

  const Value *&at() { return at_; }
  [[nodiscard]] const Value *end() const { return end_; }

private:
  std::size_t next_;
  std::size_t left_;
  Value *buffer_;
  const Value *at_ = nullptr;
  const Value *end_ = nullptr;
};

// Merge_Sort's arrays in the file, named by the index of their first value.
class File_Arrays {
public:
  using Array = std::size_t;

  // The top call sorts `count` values, its scratch from the value
  // `scratch` on, past them.
  File_Arrays(Spill_File &file, Budget_Function budget, Value *buffers,
              std::size_t count, std::size_t scratch)
      : file_(file), budget_(budget), buffers_(buffers), count_(count),
        scratch_(scratch) {}

  // Values and scratch that fit the buffers are sorted there; larger ones
  // in memory of their own, where the budget holds it now (it may have
  // shrunk since the values were read). Once the file has failed, every
  // call ends here, doing nothing.
  bool sort_whole(std::size_t values, std::size_t count, std::size_t scratch,
                  const Merge_Kernel &kernel) {
    if (error_ != 0) {
      return true;
    }
    Value *memory = buffers_;
    if (2 * count > 3 * buffer_values) {
      memory = load(values, count);
      if (memory == nullptr) {
        return error_ != 0;
      }
    } else {
      error_ =
          file_.read(values * sizeof(Value), memory, count * sizeof(Value));
    }
    if (error_ == 0) {
      // Nothing reads this call's scratch in the file, a copy of its values
      // (or, at the top, nothing yet), before its parent's merge writes it
      // again: the call sorts in memory.
      file_.discard(scratch * sizeof(Value), count * sizeof(Value));
      merge_sort_with(memory, static_cast<std::int32_t>(count), memory + count,
                      kernel);
      error_ =
          file_.write(values * sizeof(Value), memory, count * sizeof(Value));
    }
    return true;
  }

  // The top call's copy. Through all three buffers at once, a read and a
  // write per 3 MiB: on ext4 and btrfs in a memory group, faster than
  // copy_file_range, whose copy in the page cache took 4.56 s of a
  // 10^8-value run that takes 3.48 s this way (bench/NOTES.md). From the
  // end back to the start, so that what the page cache still holds once it
  // is done is where the sort goes on: the first calls below, which read
  // their values from the file's start.
  void copy(std::size_t from, std::size_t count, std::size_t to) {
    for (std::size_t left = count; left > 0 && error_ == 0;) {
      const std::size_t step = std::min(left, 3 * buffer_values);
      left -= step;
      error_ = file_.read((from + left) * sizeof(Value), buffers_,
                          step * sizeof(Value));
      if (error_ == 0) {
        const std::size_t ahead = std::min(left, 3 * buffer_values);
        file_.will_read((from + left - ahead) * sizeof(Value),
                        ahead * sizeof(Value));
        error_ = file_.write((to + left) * sizeof(Value), buffers_,
                             step * sizeof(Value));
      }
    }
  }

  void check_copy(std::size_t from, std::size_t count, std::size_t to);

  void merge(std::size_t left, std::size_t left_count, std::size_t right,
             std::size_t right_count, std::size_t out,
             const Merge_Kernel & /*kernel*/);

  [[nodiscard]] int error() const { return error_; }

private:
  [[nodiscard]] Sort_Offset offset(std::size_t at) const {
    return at < scratch_ ? Sort_Offset{"values", at}
                         : Sort_Offset{"scratch", at - scratch_};
  }
  Value *load(std::size_t values, std::size_t count);
  bool merge_buffers(Run_Reader &left, Run_Reader &right, Value *&out);
  void write_out(std::size_t out, std::size_t &written, std::size_t count);

  Spill_File &file_;
  Budget_Function budget_;
  Value *buffers_; // 3 * buffer_values: left, right and out of a merge
  std::size_t count_;
  std::size_t scratch_;
  std::unique_ptr<Value[]> memory_;
  std::size_t memory_values_ = 0;
  int error_ = 0;
};

// Reads values[0, count) into memory of its own, with room for their
// scratch: nullptr where the budget or memory will not hold it, or the file
// fails. Fresh memory is backed a step at a time as the values are read,
// the budget asked again for the rest as values_until_next_ask says, so
// that runs loading at once in one memory group see each other's growth,
// and give up, halving their calls, before they take more than is left. Memory
// held from the last call, already backed, is kept for the next call of its
// size; it is given back where the budget no longer holds even the margin, so
// that a limit lowered mid-run leaves the run its fixed buffers alone.
Value *File_Arrays::load(std::size_t values, std::size_t count) {
  const std::size_t wanted = 2 * count;
  if (memory_values_ >= wanted) {
    if (!fits_budget(0, budget_())) {
      memory_.reset();
      memory_values_ = 0;
      return nullptr;
    }
    error_ = file_.read(values * sizeof(Value), memory_.get(),
                        count * sizeof(Value));
    return error_ == 0 ? memory_.get() : nullptr;
  }
  memory_.reset();
  memory_values_ = 0;
  std::optional<std::uint64_t> budget = budget_();
  if (!fits_budget(wanted * sizeof(Value), budget)) {
    return nullptr;
  }
  try {
    memory_ = uninitialised_values(wanted);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  Value *const memory = memory_.get();
  Page_Backing read_backing(memory, count * sizeof(Value));
  Page_Backing scratch_backing(memory + count, count * sizeof(Value));
  std::size_t next_ask = values_until_next_ask(budget);
  for (std::size_t done = 0; done < count;) {
    if (done >= next_ask) {
      const std::uint64_t bytes = (count - done) * bytes_per_value;
      budget = budget_();
      if (!fits_budget(bytes, budget)) {
        memory_.reset();
        return nullptr;
      }
      next_ask = done + values_until_next_ask(budget);
    }
    const std::size_t step = std::min(count - done, budget_step_values);
    read_backing.back_to(memory + done + step);
    scratch_backing.back_to(memory + count + done + step);
    error_ = file_.read((values + done) * sizeof(Value), memory + done,
                        step * sizeof(Value));
    if (error_ != 0) {
      return nullptr;
    }
    file_.will_read((values + done + step) * sizeof(Value),
                    std::min(count - done - step, budget_step_values) *
                        sizeof(Value));
    done += step;
  }
  memory_values_ = wanted;
  return memory;
}

// Reads both ranges a buffer at a time, the source into the left buffer and
// the destination into the right. A difference is the recursion's only
// where the file holds what was written: a sync first says whether the
// system failed a write after taking it (a read then may have had the
// blocks from before), which is the file's error, as in any build.
void File_Arrays::check_copy(std::size_t from, std::size_t count,
                             std::size_t to) {
  Value *const source = buffers_;
  Value *const destination = buffers_ + buffer_values;
  for (std::size_t done = 0; done < count && error_ == 0;) {
    const std::size_t step = std::min(count - done, buffer_values);
    error_ =
        file_.read((from + done) * sizeof(Value), source, step * sizeof(Value));
    if (error_ == 0) {
      error_ = file_.read((to + done) * sizeof(Value), destination,
                          step * sizeof(Value));
    }
    if (error_ == 0) {
      const auto i = static_cast<std::size_t>(
          std::mismatch(source, source + step, destination).first - source);
      if (i != step) {
        error_ = file_.sync();
        if (error_ != 0) {
          return;
        }
        skipped_copy_differs(offset(from + done + i), source[i],
                             offset(to + done + i), destination[i]);
      }
    }
    done += step;
  }
}

// Writes the out buffer's first `count` values at out + written.
void File_Arrays::write_out(std::size_t out, std::size_t &written,
                            std::size_t count) {
  if (error_ == 0) {
    error_ = file_.write((out + written) * sizeof(Value),
                         buffers_ + 2 * buffer_values, count * sizeof(Value));
  }
  written += count;
}

// Merges what the two buffers hold into the out buffer at `out`, until one
// of the three runs out: false once a run is over (its buffer empty and
// nothing left in the file) or the file has failed. The scalar merge's
// steps: of equal values the right's goes first.
bool File_Arrays::merge_buffers(Run_Reader &left, Run_Reader &right,
                                Value *&out) {
  if (!left.ready(file_, error_) || !right.ready(file_, error_)) {
    return false;
  }
  const Value *&l = left.at();
  const Value *&r = right.at();
  Value *const out_end = buffers_ + 3 * buffer_values;
  const auto steps = static_cast<std::size_t>(
      std::min({left.end() - l, right.end() - r, out_end - out}));
  merge_steps(l, r, out, steps);
  return true;
}

void File_Arrays::merge(std::size_t left, std::size_t left_count,
                        std::size_t right, std::size_t right_count,
                        std::size_t out, const Merge_Kernel & /*kernel*/) {
  if (error_ != 0) {
    return;
  }
  // A merge whose output ends where its array ends is on the top call's
  // rightmost path, so every call that loads has run: the memory held for
  // them goes back, and the page cache has it for the merges left and the
  // gap's scan.
  const std::size_t end = out + left_count + right_count;
  if (end == count_ || end == scratch_ + count_) {
    memory_.reset();
    memory_values_ = 0;
  }
  Run_Reader lefts(left, left_count, buffers_);
  Run_Reader rights(right, right_count, buffers_ + buffer_values);
  Value *const out_begin = buffers_ + 2 * buffer_values;
  Value *const out_end = out_begin + buffer_values;
  Value *at = out_begin;
  std::size_t written = 0;
  while (merge_buffers(lefts, rights, at)) {
    if (at == out_end) {
      write_out(out, written, buffer_values);
      at = out_begin;
    }
  }
  // One run is over; the other's rest follows in order.
  for (Run_Reader *rest : {&lefts, &rights}) {
    while (error_ == 0 && rest->ready(file_, error_)) {
      const Value *&from = rest->at();
      const auto step =
          static_cast<std::size_t>(std::min(rest->end() - from, out_end - at));
      at = std::copy(from, from + step, at);
      from += step;
      if (at == out_end) {
        write_out(out, written, buffer_values);
        at = out_begin;
      }
    }
  }
  write_out(out, written, static_cast<std::size_t>(at - out_begin));
}

// The gap of sorted values streamed through the buffers, each buffer's
// last value paired with the first of the one after, once the file is
// synced: 0 from the sync says that no write failed after it was taken, so
// that every read of the sort had what was written. From the end back to
// the start, so that the values the top merge wrote last, which the page
// cache still holds, are read before a read of the others would push them
// out.
int spilled_minimum_gap(Spill_File &file, std::size_t count, Value *buffer,
                        Gap &gap) {
  gap = UINT32_MAX;
  if (const int error = file.sync(); error != 0) {
    return error;
  }
  Value next = 0;
  for (std::size_t end = count; end > 0;) {
    const std::size_t step = std::min(buffer_values, end);
    end -= step;
    const int error =
        file.read(end * sizeof(Value), buffer, step * sizeof(Value));
    if (error != 0) {
      return error;
    }
    const std::size_t ahead = std::min(buffer_values, end);
    file.will_read((end - ahead) * sizeof(Value), ahead * sizeof(Value));
    if (end + step < count) {
      gap = std::min(gap, static_cast<Gap>(static_cast<Gap>(next) -
                                           static_cast<Gap>(buffer[step - 1])));
    }
    if (step >= 2) {
      gap = std::min(gap, minimum_gap(buffer, step));
    }
    next = buffer[0];
  }
  return 0;
}

} // namespace

int sort_spilled(Value_Store &store, const Merge_Kernel &kernel, Gap &gap) {
  std::unique_ptr<Value[]> buffers;
  try {
    buffers = uninitialised_values(3 * buffer_values);
  } catch (const std::bad_alloc &) {
    return ENOMEM;
  }
  const auto count = static_cast<std::size_t>(store.size());
  File_Arrays arrays(store.file(), store.budget(), buffers.get(), count,
                     store.scratch_index());
  merge_sort(std::size_t{0}, count, store.scratch_index(), kernel, arrays);
  if (arrays.error() != 0) {
    return arrays.error();
  }
  return spilled_minimum_gap(store.file(), count, buffers.get(), gap);
}

} // namespace gap::detail
