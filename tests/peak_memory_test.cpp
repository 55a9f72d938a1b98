// A count far beyond what the file holds must cost no memory for the values
// it promises. This runs as its own executable, so that the peak memory it
// measures is this test's and not whatever the rest of the suite allocated.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "gap/gap.h"

#ifdef __linux__
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

#ifdef __linux__

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_address_sanitizer = true;
#elif defined(__has_feature)
constexpr bool under_address_sanitizer = __has_feature(address_sanitizer);
#else
constexpr bool under_address_sanitizer = false;
#endif

using gap::Fault;

constexpr std::int64_t huge_count = 2000000000;
constexpr const char *huge_count_file = "2000000000 1 2 3";

// Far below the 8 GB that huge_count values would take, and far above what
// reading a tiny file needs.
constexpr std::uint64_t limit_bytes = std::uint64_t{256} << 20;

// Caps the address space, so that reserving storage for the promised values
// fails at once even where the system would hand out pages never touched.
class HugeCount : public ::testing::Test {
protected:
  void SetUp() override {
    if (under_address_sanitizer) {
      GTEST_SKIP() << "AddressSanitizer's shadow memory exceeds the limit";
    }
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, limit_bytes);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    if (!limit_holds()) {
      GTEST_SKIP() << "the address-space limit does not hold here (qemu's "
                      "user mode takes it and keeps none)";
    }
  }

  // Whether the limit refuses a reservation past it, untouched as it is.
  static bool limit_holds() {
    void *const past = mmap(nullptr, 2 * limit_bytes, PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (past == MAP_FAILED) {
      return true;
    }
    munmap(past, 2 * limit_bytes);
    return false;
  }

  // The largest resident set this process has had, in bytes.
  static std::uint64_t peak_resident_bytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
  }

  static void expect_refused(const gap::Outcome &outcome) {
    EXPECT_EQ(outcome.error.fault, Fault::too_few_values);
    EXPECT_EQ(outcome.error.expected, huge_count);
    EXPECT_EQ(outcome.error.found, 3);
    EXPECT_LT(peak_resident_bytes(), limit_bytes / 8);
  }
};

TEST_F(HugeCount, RegularFileIsRefusedAsTooFewValues) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("gapfind-huge-count-" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << huge_count_file;
  const gap::Outcome outcome = gap::D(path.string());
  std::filesystem::remove(path);
  expect_refused(outcome);
}

// A pipe has no size to bound the reservation by.
TEST_F(HugeCount, PipeIsRefusedAsTooFewValues) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string_view content = huge_count_file;
  ASSERT_EQ(write(ends[1], content.data(), content.size()),
            static_cast<ssize_t>(content.size()));
  close(ends[1]);
  const gap::Outcome outcome = gap::D("/dev/fd/" + std::to_string(ends[0]));
  close(ends[0]);
  expect_refused(outcome);
}

// The values' storage is backed with memory as values arrive, not all at
// once: a file whose size allows ten million values but that holds three
// reserves room for ten million and touches little of it.
TEST_F(HugeCount, UnfilledReservationIsNotBacked) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("gapfind-sparse-count-" + std::to_string(getpid()));
  {
    std::ofstream file(path, std::ios::binary);
    file << "10000000 1 2 3";
    const std::string spaces(std::size_t{1} << 16, ' ');
    for (int i = 0; i < 768; ++i) { // 48 MiB, written a piece at a time
      file << spaces;
    }
  }
  const gap::Outcome outcome = gap::D(path.string());
  std::filesystem::remove(path);
  EXPECT_EQ(outcome.error.fault, Fault::too_few_values);
  EXPECT_EQ(outcome.error.found, 3);
  EXPECT_LT(peak_resident_bytes(), limit_bytes / 8);
}

#else

TEST(HugeCount, NeedsLinux) {
  GTEST_SKIP() << "peak memory is measured with Linux's getrusage under an "
                  "address-space limit";
}

#endif

} // namespace
