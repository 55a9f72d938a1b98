// Values and the sort's scratch spilled to a temporary file: the same values,
// order and gaps as in memory, the file's growth as the values arrive, the
// file never seen in the temporary folder, and the fault when no file can be
// had or grown.
#include <algorithm>
#include <cerrno>
#include <cstddef>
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

#ifdef __linux__
#include <csignal>
#include <sys/resource.h>
#endif

#include "gap/gap.h"
#include "gap/read/source.h"
#include "gap/read/value_reader.h"
#include "gap/sort/kernel.h"
#include "gap/store/value_store.h"
#include "gap/text/diagnostic.h"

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

Values as_vector(const gap::detail::Value_Store &store) {
  return {store.begin(), store.end()};
}

// A pipe's bytes: no size is known ahead, so the values grow as they come.
class Unsized_Source final : public gap::detail::Byte_Source {
public:
  explicit Unsized_Source(std::string_view bytes) : bytes_(bytes) {}
  Block read(char *into, std::size_t capacity) override {
    return bytes_.read(into, capacity);
  }
  [[nodiscard]] std::optional<std::uint64_t> size_bound() const override {
    return std::nullopt;
  }

private:
  gap::detail::Memory_Source bytes_;
};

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

// Through D's own path, a file read, sorted and scanned: the gaps of files
// spilled from the count on are those found in memory, for files around the
// sizes where the file's reservations and mapping grow.
TEST_F(Spill, GivesTheGapsFoundInMemory) {
  struct Row {
    const char *name;
    std::string content;
  };
  const std::vector<Row> table = {
      {"count of two", "2 7 3"},
      {"equal values", "4 9 -2 9 30"},
      {"full range", "3 -2147483648 0 2147483647"},
      {"huge count over a tiny file", "2000000000 1 2 3"},
      {"past one reservation", value_file(random_values(1100000, 1))},
      {"past several", value_file(random_values(3000000, 2))},
  };
  for (const Row &row : table) {
    SCOPED_TRACE(row.name);
    const std::string path = write(row.content);
    const gap::Outcome in_memory = gap::detail::find_gap(path, unbounded);
    const gap::Outcome spilled = gap::detail::find_gap(path, no_memory);
    EXPECT_EQ(spilled.error.fault, in_memory.error.fault);
    EXPECT_EQ(spilled.error.found, in_memory.error.found);
    EXPECT_EQ(spilled.gap, in_memory.gap);
    EXPECT_TRUE(temporary_folder_is_empty());
  }
}

// Every kernel this processor runs sorts spilled values with the scratch
// beside them in the file, as std::sort orders them, with the file told of
// every call (no memory holds any): its copies in the system and its pages
// dropped as dead, the halves starting inside pages; and while the file is
// open, it is nowhere to be seen in the temporary folder (on Windows, where
// an open file has a name, only once it is closed).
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
    gap::detail::Read_Result read =
        gap::detail::read_values(source, gap::detail::default_block_bytes,
                                 gap::detail::fastest_run_reader(), no_memory);
    ASSERT_EQ(read.error.fault, Fault::none);
    ASSERT_TRUE(read.values.spilled());
    EXPECT_EQ(as_vector(read.values), values);
    Value *const scratch = read.values.scratch();
    ASSERT_NE(scratch, nullptr);
    gap::detail::merge_sort_with(read.values.data(), read.values.size(),
                                 scratch, kernel, read.values);
    EXPECT_EQ(as_vector(read.values), sorted);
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
    Unsized_Source source(text);
    gap::detail::Read_Result read =
        gap::detail::read_values(source, gap::detail::default_block_bytes,
                                 gap::detail::fastest_run_reader(), row.budget);
    ASSERT_EQ(read.error.fault, Fault::none);
    EXPECT_EQ(read.values.spilled(), row.spilled);
    EXPECT_EQ(as_vector(read.values), values);
  }
  EXPECT_TRUE(temporary_folder_is_empty());
}

// No temporary file: where the values were to spill, the run ends with the
// fault, the count and the system's reason, and the message says it.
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

#ifdef __linux__
// A file that cannot grow (here by the file size limit, as a full disk
// refuses it) fails the run where the reservation is refused, as a fault
// and not a SIGBUS on a write past the space the file has: at the first
// reservation, at a later one while the values arrive, or at the sort's
// scratch.
TEST_F(Spill, FileThatCannotGrowIsTheFault) {
  struct Row {
    const char *name;
    rlim_t most_bytes;
    std::size_t values;
  };
  const std::vector<Row> table = {
      {"first reservation", 4096, 1000},
      {"a later one", 6 << 20, 2000000},
      {"the scratch", 6 << 20, 1000000},
  };
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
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
