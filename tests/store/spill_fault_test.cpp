// A spilled run whose file's calls fail where they happen: every read,
// write and sync of the file in turn fails, with ENOSPC, EIO or EFBIG, and
// the run gives the one fault, with that errno, never a gap; every read and
// write interrupted once, or moving half its bytes, and the run gives the
// gap. Each shape of run: calls sorted in the merge buffers and merged
// through them (no memory), calls loaded into memory of their own (a few
// megabytes), a pipe's values moved to the file as they grow, and a file
// system without unnamed files (O_TMPFILE), where the file is made with a
// name and unlinked at once. The folder is empty after every run.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gap/read/source.h"
#include "gap/read/value_reader.h"
#include "gap/run.h"
#include "gap/store/value_store.h"
#include "gap/text/diagnostic.h"
#include "spill_faults.h"
#include "tests/read/memory_source.h"

namespace {

using gap::Fault;
using spill_faults::Call;

std::optional<std::uint64_t> no_memory() noexcept { return 0; }
std::optional<std::uint64_t> a_few_megabytes() noexcept {
  return gap::detail::budget_margin + (std::uint64_t{1} << 22);
}

// Distinct multiples of 5 in random order, one of them moved 3 up: the gap
// is 2, and a run that read or wrote a block wrong gives another.
std::string value_text(std::size_t count) {
  std::vector<std::int64_t> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    values[i] = 5 * static_cast<std::int64_t>(i) - 2000000000;
  }
  values[count / 3] += 3;
  std::shuffle(values.begin(), values.end(), std::mt19937(7));
  std::string text = std::to_string(count);
  for (const std::int64_t value : values) {
    text += ' ' + std::to_string(value);
  }
  return text;
}

struct Shape {
  const char *name;
  std::size_t values;
  gap::detail::Budget_Function budget;
  bool pipe;
  bool no_unnamed_files;
};

class Spill_Faults : public ::testing::Test {
protected:
  void SetUp() override {
    // Named after the test: CTest runs each test in a process of its own,
    // at once with the others.
    const std::string test =
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    base_ = base.string();
    folder_ =
        std::filesystem::canonical(base) / ("gapfind-spill-faults-" + test);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    data_ = base / ("gapfind-spill-faults-data-" + test);
    setenv("TMPDIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    spill_faults::set({});
    std::filesystem::remove_all(folder_);
    std::filesystem::remove(data_);
    setenv("TMPDIR", base_.c_str(), 1);
  }

  // The shape's run under the plan, its folder this test's.
  gap::Outcome run(const Shape &shape, spill_faults::Plan plan) {
    plan.folder = folder_.string();
    plan.no_unnamed_files = shape.no_unnamed_files;
    if (shape.pipe) {
      const std::string text = value_text(shape.values);
      gap::detail::Unsized_Memory_Source source(text);
      gap::detail::Value_Store store(shape.budget);
      spill_faults::set(plan);
      gap::Outcome outcome;
      outcome.error = gap::detail::read_values(source, store);
      if (outcome.error.fault == Fault::none) {
        outcome = gap::detail::sort_and_find_gap(store);
      }
      seen_ = spill_faults::seen();
      spill_faults::set({});
      return outcome;
    }
    if (!std::filesystem::exists(data_) || written_ != shape.values) {
      std::ofstream(data_, std::ios::binary) << value_text(shape.values);
      written_ = shape.values;
    }
    spill_faults::set(plan);
    gap::Outcome outcome = gap::detail::find_gap(data_.string(), shape.budget);
    seen_ = spill_faults::seen();
    spill_faults::set({});
    return outcome;
  }

  std::string base_;
  std::filesystem::path folder_;
  std::filesystem::path data_;
  std::size_t written_ = 0;
  spill_faults::Seen seen_;
};

const std::vector<Shape> shapes = {
    {"merged through the buffers", 600000, no_memory, false, false},
    {"halves held in memory", 1000000, a_few_megabytes, false, false},
    {"a pipe's values moved to the file", 600000, a_few_megabytes, true, false},
    {"a named file, unlinked, where O_TMPFILE is refused", 600000, no_memory,
     false, true},
};

TEST_F(Spill_Faults, EveryFailedCallIsTheRunsFault) {
  const char *const call_names[] = {"pread", "pwrite", "sync"};
  for (const Shape &shape : shapes) {
    SCOPED_TRACE(shape.name);
    const gap::Outcome clean = run(shape, {});
    ASSERT_TRUE(clean.ok()) << clean.error.os_error;
    ASSERT_EQ(clean.gap, 2U);
    const spill_faults::Seen counts = seen_;
    ASSERT_GT(counts.calls[static_cast<std::size_t>(Call::pwrite)], 0);
    ASSERT_GT(counts.calls[static_cast<std::size_t>(Call::sync)], 0);
    // The errno goes round the three from call to call, so that each kind
    // of call fails with each of them, at a third of its calls.
    const int errors[] = {ENOSPC, EIO, EFBIG};
    for (std::size_t kind = 0; kind < spill_faults::call_kinds; ++kind) {
      for (int at = 1; at <= counts.calls[kind]; ++at) {
        const int error = errors[(kind + static_cast<std::size_t>(at)) % 3];
        SCOPED_TRACE(std::string(call_names[kind]) + " " + std::to_string(at) +
                     ", " + std::strerror(error));
        spill_faults::Plan plan;
        plan.call = static_cast<Call>(kind);
        plan.at = at;
        plan.error = error;
        const gap::Outcome outcome = run(shape, plan);
        ASSERT_TRUE(seen_.failed);
        EXPECT_FALSE(outcome.ok()) << "gap " << outcome.gap;
        EXPECT_EQ(outcome.error.fault, Fault::no_temporary_file);
        EXPECT_EQ(outcome.error.os_error, error);
        EXPECT_TRUE(std::filesystem::is_empty(folder_));
      }
    }
  }
}

TEST_F(Spill_Faults, InterruptedAndShortCallsAreCarriedOn) {
  for (const Shape &shape : shapes) {
    SCOPED_TRACE(shape.name);
    for (const bool interrupted : {true, false}) {
      SCOPED_TRACE(interrupted ? "interrupted" : "short");
      spill_faults::Plan plan;
      plan.interrupted = interrupted;
      plan.short_transfers = !interrupted;
      const gap::Outcome outcome = run(shape, plan);
      EXPECT_TRUE(outcome.ok()) << outcome.error.os_error;
      EXPECT_EQ(outcome.gap, 2U);
      EXPECT_GT(seen_.calls[static_cast<std::size_t>(Call::pread)], 0);
    }
  }
}

} // namespace
