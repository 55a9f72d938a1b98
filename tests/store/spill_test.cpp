// Values and the sort's scratch spilled to a temporary file: the order and
// gaps of an independent sort, the move to the file as the values arrive,
// the file never seen in the temporary folder, and the fault when no file
// can be had or written.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#ifdef __linux__
#include <csignal>

#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <unistd.h>
#endif

#include "gap/gap.h"
#include "gap/platform/spill_file.h"
#include "gap/read/file_source.h"
#include "gap/read/source.h"
#include "gap/read/value_reader.h"
#include "gap/run.h"
#include "gap/sort/kernel.h"
#include "gap/store/spilled_sort.h"
#include "gap/store/value_store.h"
#include "gap/text/diagnostic.h"
#include "tests/read/memory_source.h"
#ifdef __linux__
#include "tests/read/fed_pipe.h"
#endif

namespace {

using gap::Fault;
using gap::Value;
using Values = std::vector<Value>;

std::optional<std::uint64_t> no_memory() noexcept { return 0; }
std::optional<std::uint64_t> unbounded() noexcept { return std::nullopt; }
// Room in memory for the first reservations of an unsized source, not for
// a million values and their scratch.
std::optional<std::uint64_t> a_few_megabytes() noexcept {
  return gap::detail::budget_margin + (std::uint64_t{1} << 22);
}

Values random_values(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<Value> any(INT32_MIN, INT32_MAX);
  Values values(count);
  std::generate(values.begin(), values.end(), [&] { return any(random); });
  return values;
}

std::string value_file(const Values &values) {
  std::string text = std::to_string(values.size());
  for (const Value value : values) {
    text += ' ';
    text += std::to_string(value);
  }
  return text;
}

// Every value of `store`, in memory or read back from its file.
Values as_vector(gap::detail::Value_Store &store) {
  Values values(static_cast<std::size_t>(store.size()));
  EXPECT_TRUE(store.read(0, values));
  return values;
}

// The gap found apart from the code under test, as a reader of the file
// would find it: sort with the standard library, scan neighbours in 64 bits.
std::int64_t oracle_gap(Values values) {
  std::sort(values.begin(), values.end());
  std::int64_t best = INT64_MAX;
  for (std::size_t i = 1; i < values.size(); ++i) {
    best = std::min(best, std::int64_t{values[i]} - values[i - 1]);
  }
  return best;
}

Values narrow_values(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<Value> few(-50, 50);
  Values values(count);
  std::generate(values.begin(), values.end(), [&] { return few(random); });
  return values;
}

// Distinct multiples of 3, shuffled, but for one value 1 above its
// predecessor in sorted order: the gap, at sorted place count - 262144,
// where the scan's first buffer starts (it reads from the end), so that it
// is the pair across two buffers. count is more than 262144.
Values spread_values(std::size_t count, std::uint32_t seed) {
  Values values(count);
  for (std::size_t i = 0; i < count; ++i) {
    values[i] = static_cast<Value>(3 * i) - 1500000000;
  }
  values[count - 262144] -= 2;
  std::shuffle(values.begin(), values.end(), std::mt19937(seed));
  return values;
}

// Points the temporary folder at a folder of the test's own, empty, and
// back again afterwards.
class Spill : public ::testing::Test {
protected:
  void SetUp() override {
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    dir_ = base / (std::string("gapfind-spill-") + test->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    data_ = base / (std::string("gapfind-spill-data-") + test->name());
    const char *old = std::getenv(variable);
    old_ = old == nullptr ? std::nullopt : std::optional<std::string>(old);
    point_at(dir_);
  }

  void TearDown() override {
    set_variable(old_.value_or(""));
    std::filesystem::remove_all(dir_);
    std::filesystem::remove(data_);
  }

  static void point_at(const std::filesystem::path &folder) {
#ifdef _WIN32
    // GetTempPath ends the folder with a backslash and wants one there.
    set_variable(folder.string() + "\\");
#else
    set_variable(folder.string());
#endif
  }

  // A value file outside the temporary folder.
  [[nodiscard]] std::string write(const std::string &content) const {
    std::ofstream(data_, std::ios::binary) << content;
    return data_.string();
  }

  [[nodiscard]] bool temporary_folder_is_empty() const {
    return std::filesystem::is_empty(dir_);
  }

  std::filesystem::path dir_;

private:
#ifdef _WIN32
  static constexpr const char *variable = "TMP";
  // An empty value unsets it.
  static void set_variable(const std::string &value) {
    _putenv_s(variable, value.c_str());
  }
#else
  static constexpr const char *variable = "TMPDIR";
  // An empty value unsets it, as on Windows.
  static void set_variable(const std::string &value) {
    if (value.empty()) {
      unsetenv(variable);
    } else {
      setenv(variable, value.c_str(), 1);
    }
  }
#endif

  std::filesystem::path data_;
  std::optional<std::string> old_;
};

// A budget of a GiB that counts its asks.
int &budget_asks() {
  static int asks = 0;
  return asks;
}
std::optional<std::uint64_t> counted_gibibyte() noexcept {
  ++budget_asks();
  return std::uint64_t{1} << 30;
}

// A run that grows in memory asks the budget again before each MiB of
// values it adds (and as much scratch), sized ahead or not, so that a limit
// lowered, or a neighbour's growth, is seen before it touches more.
TEST(BudgetAsks, BeforeEachMiBOfValues) {
  const std::size_t count = std::size_t{1} << 20;
  std::string text = std::to_string(count);
  for (std::size_t i = 0; i < count; ++i) {
    text += i % 2 == 0 ? " 1" : " -1";
  }
  const std::size_t steps = count * sizeof(Value) >> 20;
  for (const bool sized : {true, false}) {
    SCOPED_TRACE(sized ? "sized" : "a pipe");
    gap::detail::Memory_Source file(text);
    gap::detail::Unsized_Memory_Source pipe(text);
    gap::detail::Value_Store store(counted_gibibyte);
    budget_asks() = 0;
    gap::detail::Byte_Source &source =
        sized ? static_cast<gap::detail::Byte_Source &>(file) : pipe;
    ASSERT_EQ(gap::detail::read_values(source, store).fault, Fault::none);
    EXPECT_FALSE(store.spilled());
    EXPECT_GE(budget_asks(), static_cast<int>(steps));
  }
}

// Through D's pieces, a file read into a store with no memory to spare, so
// that it spills from the count on: the store says it went to the file, and
// the gap and the order are those of an independent sort. The sizes take
// in the write buffer's edges (262144 values), calls sorted whole in the
// merge buffers (up to 393216) and calls merged through them, runs of
// equal values across the buffers' edges, and the whole 32-bit range; and
// with a few megabytes to spare, the halves of a million values loaded
// into memory of their own, a step at a time, sorted there and written
// back.
TEST_F(Spill, SortsAsAnIndependentSortDoes) {
  struct Row {
    const char *name;
    Values values;
    gap::detail::Budget_Function budget = no_memory;
  };
  const std::vector<Row> table = {
      {"count of two", {7, 3}},
      {"equal values", {9, -2, 9, 30}},
      {"full range", {-2147483648, 0, 2147483647}},
      {"one past the write buffer", random_values(262145, 1)},
      {"sorted whole in the buffers", spread_values(393216, 2)},
      {"merged through the buffers", spread_values(1000003, 3)},
      {"runs of equal values", narrow_values(900001, 4)},
      {"halves loaded into memory", spread_values(1000003, 5), a_few_megabytes},
  };
  for (const Row &row : table) {
    SCOPED_TRACE(row.name);
    const std::string text = value_file(row.values);
    gap::detail::Memory_Source source(text);
    gap::detail::Value_Store store(row.budget);
    ASSERT_EQ(gap::detail::read_values(source, store).fault, Fault::none);
    EXPECT_TRUE(store.spilled());
    const gap::Outcome outcome = gap::detail::sort_and_find_gap(store);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(std::int64_t{outcome.gap}, oracle_gap(row.values));
    Values sorted = row.values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(as_vector(store), sorted);
  }
  EXPECT_TRUE(temporary_folder_is_empty());
}

// D's own path, spilled: a gap as in memory, a missing value as in memory,
// the file gone once the run is over.
TEST_F(Spill, FindsTheGapThroughD) {
  struct Row {
    const char *name;
    std::string content;
    Fault fault;
    std::int64_t found;
    gap::Gap gap;
  };
  const std::vector<Row> table = {
      {"a gap", "4 -7 3 -2 10", Fault::none, 0, 5},
      {"huge count over a tiny file", "2000000000 1 2 3", Fault::too_few_values,
       3, 0},
  };
  for (const Row &row : table) {
    SCOPED_TRACE(row.name);
    const gap::Outcome outcome =
        gap::detail::find_gap(write(row.content), no_memory);
    EXPECT_EQ(outcome.error.fault, row.fault);
    EXPECT_EQ(outcome.error.found, row.found);
    EXPECT_EQ(outcome.gap, row.gap);
    EXPECT_TRUE(temporary_folder_is_empty());
  }
}

// Every kernel this processor runs sorts spilled values in the file, as
// std::sort orders them, the calls too large for the merge buffers merged
// through them; and while the file is open, it is nowhere to be seen in the
// temporary folder (on Windows, where an open file has a name, only once it
// is closed).
TEST_F(Spill, EveryKernelSortsTheSpilledValues) {
  const Values values = random_values(700000, 3);
  Values sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const std::string text = value_file(values);
  std::vector<gap::detail::Merge_Kernel> kernels = {
      gap::detail::emulated_kernel, gap::detail::avx512_simde_kernel};
  for (const gap::detail::Merge_Kernel &kernel :
       gap::detail::supported_kernels()) {
    kernels.push_back(kernel);
  }
  for (const gap::detail::Merge_Kernel &kernel : kernels) {
    SCOPED_TRACE(kernel.name);
    gap::detail::Memory_Source source(text);
    gap::detail::Value_Store store(no_memory);
    ASSERT_EQ(gap::detail::read_values(source, store).fault, Fault::none);
    ASSERT_TRUE(store.spilled());
    EXPECT_EQ(as_vector(store), values);
    ASSERT_TRUE(store.finish());
    gap::Gap gap = 0;
    ASSERT_EQ(gap::detail::sort_spilled(store, kernel, gap), 0);
    EXPECT_EQ(as_vector(store), sorted);
    EXPECT_EQ(std::int64_t{gap}, oracle_gap(values));
#ifndef _WIN32
    EXPECT_TRUE(temporary_folder_is_empty());
#endif
  }
  EXPECT_TRUE(temporary_folder_is_empty());
}

// Values whose number no size foretells start in memory; once the next
// doubling would pass the budget, those read so far move to the file and
// the rest follow them there.
TEST_F(Spill, MovesToTheFileAsThePipesValuesGrow) {
  const Values values = random_values(1000000, 4);
  const std::string text = value_file(values);
  struct Row {
    gap::detail::Budget_Function budget;
    bool spilled;
  };
  for (const Row &row : {Row{unbounded, false}, Row{a_few_megabytes, true}}) {
    gap::detail::Unsized_Memory_Source source(text);
    gap::detail::Value_Store store(row.budget);
    ASSERT_EQ(gap::detail::read_values(source, store).fault, Fault::none);
    EXPECT_EQ(store.spilled(), row.spilled);
    EXPECT_EQ(as_vector(store), values);
  }
  EXPECT_TRUE(temporary_folder_is_empty());
}

// A pipe's bytes a few at a time, as a slow writer gives them.
class Trickle_Source final : public gap::detail::Byte_Source {
public:
  Trickle_Source(std::string_view bytes, std::size_t most)
      : bytes_(bytes), most_(most) {}
  Block read(char *into, std::size_t capacity) override {
    return bytes_.read(into, std::min(capacity, most_));
  }
  [[nodiscard]] std::optional<std::uint64_t> size_bound() const override {
    return std::nullopt;
  }

private:
  gap::detail::Memory_Source bytes_;
  std::size_t most_;
};

// Blocks of 1 to 13 bytes, tokens cut anywhere, spilled from the first
// value on: the file holds the values given, across the write buffer's
// edge (262144 values), whatever the blocks' sizes.
TEST_F(Spill, ReadsSmallAndOddBlocks) {
  const Values values = random_values(270000, 8);
  const std::string text = value_file(values);
  for (std::size_t most = 1; most <= 13; ++most) {
    SCOPED_TRACE(most);
    Trickle_Source source(text, most);
    gap::detail::Value_Store store(no_memory);
    ASSERT_EQ(gap::detail::read_values(source, store).fault, Fault::none);
    ASSERT_TRUE(store.spilled());
    EXPECT_EQ(as_vector(store), values);
  }
  EXPECT_TRUE(temporary_folder_is_empty());
}

// No temporary file: where the values were to spill, the run ends with the
// fault, the count and the system's reason, and the message says it.
// A discard drops whole pages inside its range alone: every byte outside
// them, the partial pages at its ends too, reads back as written, and each
// page inside is dropped (zeros) or kept as it was, as the file system can.
TEST_F(Spill, DiscardKeepsEveryByteOutsideItsWholePages) {
  constexpr std::size_t page = 4096;
  std::vector<unsigned char> written(4 * page);
  for (std::size_t i = 0; i < written.size(); ++i) {
    written[i] = static_cast<unsigned char>(1 + i % 251);
  }
  gap::detail::Spill_File file;
  ASSERT_EQ(file.make(), 0);
  ASSERT_EQ(file.write(0, written.data(), written.size()), 0);
  // From inside page 0 to inside page 3: pages 1 and 2 are whole in it.
  file.discard(100, 3 * page + 50 - 100);
  std::vector<unsigned char> read(written.size());
  ASSERT_EQ(file.read(0, read.data(), read.size()), 0);
  EXPECT_TRUE(std::equal(read.begin(), read.begin() + page, written.begin()));
  EXPECT_TRUE(std::equal(read.begin() + 3 * page, read.end(),
                         written.begin() + 3 * page));
  for (std::size_t at = page; at < 3 * page; at += page) {
    const auto first = read.begin() + static_cast<std::ptrdiff_t>(at);
    const auto last = first + page;
    const bool dropped =
        std::all_of(first, last, [](unsigned char c) { return c == 0; });
    EXPECT_TRUE(dropped ||
                std::equal(first, last,
                           written.begin() + static_cast<std::ptrdiff_t>(at)))
        << "page at " << at;
  }
}

TEST_F(Spill, MissingTemporaryFolderIsTheFault) {
  point_at(dir_ / "missing");
  const std::string path = write("3 9 1 5");
  const gap::Outcome outcome = gap::detail::find_gap(path, no_memory);
  EXPECT_EQ(outcome.error.fault, Fault::no_temporary_file);
  EXPECT_EQ(outcome.error.expected, 3);
  EXPECT_EQ(outcome.error.os_error, ENOENT);
  EXPECT_EQ(gap::describe(outcome.error, "v"),
            "v: out of memory for 3 values, and no temporary file: " +
                std::string(std::strerror(ENOENT)));
}

// A full file system (the one tests/full_folder.sh mounts, under Wine on
// Windows) refuses the file's first write: the run ends with the fault and
// the system's reason, the count, and nothing left in the folder, for a
// file whose values fit the write buffer and one whose values overflow it.
TEST_F(Spill, FullFolderIsTheFault) {
  const char *const full = std::getenv("GAPFIND_TEST_FULL_FOLDER");
  if (full == nullptr) {
    GTEST_SKIP() << "no full file system given (ctest's spill_full_folder "
                    "gives one)";
  }
  const std::filesystem::path folder(full);
  point_at(folder);
  const auto before = std::distance(std::filesystem::directory_iterator(folder),
                                    std::filesystem::directory_iterator());
  for (const std::size_t count : {std::size_t{1000}, std::size_t{2000000}}) {
    SCOPED_TRACE(count);
    const gap::Outcome outcome = gap::detail::find_gap(
        write(value_file(random_values(count, 6))), no_memory);
    EXPECT_EQ(outcome.error.fault, Fault::no_temporary_file);
    EXPECT_EQ(outcome.error.os_error, ENOSPC);
    EXPECT_EQ(outcome.error.expected, static_cast<std::int64_t>(count));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              before);
  }
}

#ifdef __linux__
// A temporary folder held in memory is passed over for /var/tmp: here
// TMPDIR names a file on a tmpfs, which no temporary file could be made in,
// yet the run spills and gives its gap. And where /var/tmp is held in
// memory too, the message says that no folder on disk was to be had.
TEST_F(Spill, PassesOverAFolderHeldInMemory) {
  struct statfs shm {};
  struct statfs var_tmp {};
  if (statfs("/dev/shm", &shm) != 0 || shm.f_type != TMPFS_MAGIC ||
      statfs("/var/tmp", &var_tmp) != 0 || var_tmp.f_type == TMPFS_MAGIC) {
    GTEST_SKIP() << "no tmpfs at /dev/shm, or /var/tmp held in memory";
  }
  const std::filesystem::path in_memory =
      "/dev/shm/gapfind-spill-test-" + std::to_string(getpid());
  std::ofstream(in_memory).put('x');
  point_at(in_memory);
  gap::detail::Memory_Source source("4 -7 3 -2 10");
  gap::detail::Value_Store store(no_memory);
  const Fault read = gap::detail::read_values(source, store).fault;
  std::filesystem::remove(in_memory);
  ASSERT_EQ(read, Fault::none);
  ASSERT_TRUE(store.spilled());
  const gap::Outcome outcome = gap::detail::sort_and_find_gap(store);
  EXPECT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.gap, 5U);

  gap::Error error;
  error.fault = Fault::no_temporary_file;
  error.expected = 4;
  error.os_error = gap::memory_backed_folder;
  EXPECT_EQ(gap::describe(error, "v"),
            "v: out of memory for 4 values, and no temporary file: TMPDIR "
            "(else /tmp) is held in memory, and /var/tmp is no folder on "
            "disk");
}

// Through a real pipe in blocks of 1 to 13 bytes, spilled from the first
// value on: the run gives the independent sort's gap.
TEST_F(Spill, ReadsAPipeInOddBlocks) {
  const Values values = random_values(270000, 9);
  const std::string text = value_file(values);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  gap::Outcome outcome;
  {
    Fed_Pipe source(text, ends, 13);
    gap::detail::Value_Store store(no_memory);
    outcome.error = gap::detail::read_values(source, store);
    ASSERT_EQ(outcome.error.fault, Fault::none);
    ASSERT_TRUE(store.spilled());
    outcome = gap::detail::sort_and_find_gap(store);
  }
  close(ends[0]);
  ASSERT_TRUE(outcome.ok()) << static_cast<int>(outcome.error.fault);
  EXPECT_EQ(std::int64_t{outcome.gap}, oracle_gap(values));
  EXPECT_TRUE(temporary_folder_is_empty());
}

// A file that cannot grow (here by the file size limit, as a full disk
// refuses it) fails the run at the write refused, as a fault and not a
// signal, though the process started with SIGXFSZ's default (which ends
// it): at the first write, at a later one while the values arrive, at the
// sort's copy to its scratch, or at a merge's write once the copies share
// the values' blocks.
TEST_F(Spill, FileThatCannotGrowIsTheFault) {
  struct Row {
    const char *name;
    rlim_t most_bytes;
    std::size_t values;
  };
  const std::vector<Row> table = {
      {"first write", 1024, 1000},
      {"a later one", 6 << 20, 2000000},
      {"the scratch", 6 << 20, 1000000},
  };
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_DFL);
  for (const Row &row : table) {
    SCOPED_TRACE(row.name);
    const std::string path = write(value_file(random_values(row.values, 5)));
    rlimit limit = old;
    limit.rlim_cur = row.most_bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const gap::Outcome outcome = gap::detail::find_gap(path, no_memory);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_EQ(outcome.error.fault, Fault::no_temporary_file);
    EXPECT_EQ(outcome.error.os_error, EFBIG);
    EXPECT_EQ(outcome.error.expected, static_cast<std::int64_t>(row.values));
  }
  std::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(temporary_folder_is_empty());
}
#endif

} // namespace
