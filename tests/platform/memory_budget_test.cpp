// The memory budget: on Linux, read from made-up trees of /proc and
// control group files, one per row, and from the system's own; on Windows,
// under a job's memory limit.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/sysinfo.h>
#include <unistd.h>
#endif

#include "gap/platform/memory_budget.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// Checks the number of bytes the budget code reports against hand-computed answers where the
// inputs can be faked, and against bounds where they come from the real machine. On Linux a table
// pairs small sets of kernel files with the budget they must give; each set is written below a
// scratch root, the budget is read under that root, and the tree is wiped before the next row. Two
// further tests take their upper bounds from sysinfo and from the real meminfo. On Windows the
// process first puts itself under a job's memory cap and only then asks for the budget. On a
// platform that is neither, no test is compiled.
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

#ifdef __linux__

using Files = std::map<std::string, std::string>;

// 1000 MiB the system can free and 24 MiB of free swap.
const std::string meminfo = "MemTotal:        4096000 kB\n"
                            "MemFree:          512000 kB\n"
                            "MemAvailable:    1024000 kB\n"
                            "SwapTotal:         24576 kB\n"
                            "SwapFree:          24576 kB\n";
// 1024000 kB is 1000 MiB and 24576 kB is 24 MiB. Code that took MemFree in place of MemAvailable
// would get 500 + 24 = 524 MiB, so rows that expect this value also tell the two fields apart.
constexpr std::uint64_t system_bytes = 1024 * MiB;

// A mountinfo line for each hierarchy, the v1 one with optional tags.
const std::string v2_mount =
    "30 25 0:26 / /sys/fs/cgroup rw,nosuid,relatime shared:4 - cgroup2 "
    "cgroup2 rw,nsdelegate\n";
// The two tags before the lone dash, against one in the v2 line, move the later fields along, so
// the file system type has to be found from the dash and not by a fixed position. The controller
// is named only in the last field.
const std::string v1_mount = "40 36 0:36 / /sys/fs/cgroup/memory "
                             "rw,relatime shared:9 master:2 - cgroup cgroup "
                             "rw,memory\n";
// Mounts that must be passed over: one that is no control group, and a v1 hierarchy that has the
// right type but only the cpu controller.
const std::string other_mounts =
    "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n";

// Ends with a line feed, as the kernel's one-number files do. stat relies on it to end each of its
// lines.
std::string bytes(std::uint64_t value) { return std::to_string(value) + "\n"; }

// memory.stat's lines, "KEY BYTES", in the order given.
std::string
stat(std::initializer_list<std::pair<const char *, std::uint64_t>> fields) {
  // The order of the fields is kept, so a row can put a decoy key such as file or cache ahead of
  // the ones that count.
  std::string text;
  for (const auto &[key, value] : fields) {
    text += std::string(key) + ' ' + bytes(value);
  }
  return text;
}

// One case of the table. The files are held in a map, so a path occurs once and a row that names
// /proc/meminfo keeps its own text.
struct Row {
  const char *name;
  Files files; // under the root; /proc/meminfo is added unless named
  // Compared with the returned optional as it is, so a result without a value fails a row that
  // expects a number, even 0.
  std::optional<std::uint64_t> budget;
};

// A group leaves its limit less its usage, where clean file cache is first taken off the usage:
// active plus inactive file pages, less dirty and write-back ones. In the first v2 row that is 9 +
// 6 - 2 - 1 = 12 MiB clean, 30 - 12 = 18 MiB in use and 40 - 18 = 22 MiB left. The answer is the
// smallest of what the group, its ancestors and the system leave: with pod at 64 - 40 = 24 MiB,
// the leaf's 199 MiB does not matter.
std::vector<Row> trees() {
  // The mount point in v2_mount. A group's path from /proc/self/cgroup is appended to it, so the
  // files of 0::/job lie in job/ below it.
  const std::string v2 = "/sys/fs/cgroup/";
  const std::string v1 = "/sys/fs/cgroup/memory/";
  // 2^63 - 4096. A v1 group without a limit shows a huge number where v2 writes the word max, so
  // it must lose to the system's bound and not be taken for room.
  const std::string no_limit = "9223372036854771712\n";
  // Stands second in its cgroup.procs, so the search for the group has to read past the first
  // line. The row's other group lists only process 1 and has a tighter 10 MiB limit, so picking it
  // would show as 10 instead of the 20 MiB that ci allows.
  const std::string this_process = "1\n" + std::to_string(getpid()) + "\n";
  // Several rows guard the edges of the subtraction. Dirty pages of 5 MiB against lists of 4 MiB
  // give back 0, and usage of 51 MiB under a 50 MiB limit leaves 0; in unsigned arithmetic either
  // would otherwise wrap to a huge number. Cache of 6 MiB against usage of 5 MiB leaves the whole
  // 30 MiB limit and no more. In the shared-controller row, \054 and \040 are mountinfo's octal
  // escapes for a comma and a space, and the mount's root /docker/c1 is cut from the group's path,
  // which leaves /sub.
  return {
      {"no group, the system bounds",
       {{"/proc/self/cgroup", "0::/user.slice\n"},
        {"/proc/self/mountinfo", other_mounts + v2_mount}},
       system_bytes},
      {"v2 limit less usage, clean cache of both lists given back",
       {{"/proc/self/cgroup", "0::/ci/job\n"},
        {"/proc/self/mountinfo", other_mounts + v2_mount},
        {v2 + "ci/job/memory.max", bytes(40 * MiB)},
        {v2 + "ci/job/memory.high", "max\n"},
        {v2 + "ci/job/memory.current", bytes(30 * MiB)},
        {v2 + "ci/job/memory.stat", stat({{"anon", 1234},
                                          {"file", 20 * MiB},
                                          {"active_file", 9 * MiB},
                                          {"inactive_file", 6 * MiB},
                                          {"shmem", 5 * MiB},
                                          {"file_dirty", 2 * MiB},
                                          {"file_writeback", 1 * MiB}})}},
       22 * MiB},
      {"v2 dirty and write-back beyond the lists give back nothing",
       {{"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", v2_mount},
        {v2 + "job/memory.max", bytes(50 * MiB)},
        {v2 + "job/memory.current", bytes(30 * MiB)},
        {v2 + "job/memory.stat", stat({{"active_file", 2 * MiB},
                                       {"inactive_file", 2 * MiB},
                                       {"file_dirty", 3 * MiB},
                                       {"file_writeback", 2 * MiB}})}},
       20 * MiB},
      {"v2 memory.high below memory.max",
       {{"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", v2_mount},
        {v2 + "job/memory.max", bytes(400 * MiB)},
        {v2 + "job/memory.high", bytes(100 * MiB)},
        {v2 + "job/memory.current", bytes(10 * MiB)}},
       90 * MiB},
      {"v2 ancestor tighter than the leaf",
       {{"/proc/self/cgroup", "0::/pod/box/run\n"},
        {"/proc/self/mountinfo", v2_mount},
        {v2 + "pod/memory.max", bytes(64 * MiB)},
        {v2 + "pod/memory.current", bytes(40 * MiB)},
        {v2 + "pod/box/memory.max", "max\n"},
        {v2 + "pod/box/memory.current", bytes(39 * MiB)},
        {v2 + "pod/box/run/memory.max", bytes(200 * MiB)},
        {v2 + "pod/box/run/memory.current", bytes(1 * MiB)}},
       24 * MiB},
      {"v2 without the file lists gives back nothing",
       {{"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", v2_mount},
        {v2 + "job/memory.max", bytes(50 * MiB)},
        {v2 + "job/memory.current", bytes(30 * MiB)},
        {v2 + "job/memory.stat", stat({{"file", 20 * MiB}})}},
       20 * MiB},
      {"v2 group over its limit leaves nothing",
       {{"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", v2_mount},
        {v2 + "job/memory.max", bytes(50 * MiB)},
        {v2 + "job/memory.current", bytes(51 * MiB)}},
       0},
      {"v2 usage that does not parse leaves the limit",
       {{"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", v2_mount},
        {v2 + "job/memory.max", bytes(50 * MiB)},
        {v2 + "job/memory.current", "garbage\n"}},
       50 * MiB},
      {"v1 limit less usage, total clean cache of both lists given back",
       {{"/proc/self/cgroup", "5:cpu:/\n4:memory:/ci/job\n0::/\n"},
        {"/proc/self/mountinfo", other_mounts + v1_mount + v2_mount},
        {v1 + "memory.limit_in_bytes", no_limit},
        {v1 + "memory.usage_in_bytes", bytes(3000 * MiB)},
        {v1 + "ci/memory.limit_in_bytes", no_limit},
        {v1 + "ci/job/memory.limit_in_bytes", bytes(40 * MiB)},
        {v1 + "ci/job/memory.usage_in_bytes", bytes(30 * MiB)},
        {v1 + "ci/job/memory.stat", stat({{"cache", 99},
                                          {"active_file", 1},
                                          {"inactive_file", 1},
                                          {"dirty", 0},
                                          {"writeback", 0},
                                          {"total_cache", 16 * MiB},
                                          {"total_active_file", 8 * MiB},
                                          {"total_inactive_file", 6 * MiB},
                                          {"total_dirty", 3 * MiB},
                                          {"total_writeback", 1 * MiB}})}},
       20 * MiB},
      {"v1 without total_dirty gives back the inactive list alone",
       {{"/proc/self/cgroup", "4:memory:/job\n"},
        {"/proc/self/mountinfo", v1_mount},
        {v1 + "job/memory.limit_in_bytes", bytes(40 * MiB)},
        {v1 + "job/memory.usage_in_bytes", bytes(30 * MiB)},
        {v1 + "job/memory.stat", stat({{"total_active_file", 8 * MiB},
                                       {"total_inactive_file", 6 * MiB},
                                       {"total_writeback", 0}})}},
       16 * MiB},
      {"v1 ancestor tighter, cache larger than usage",
       {{"/proc/self/cgroup", "4:memory:/a/b\n"},
        {"/proc/self/mountinfo", v1_mount},
        {v1 + "a/memory.limit_in_bytes", bytes(30 * MiB)},
        {v1 + "a/memory.usage_in_bytes", bytes(5 * MiB)},
        {v1 + "a/memory.stat", stat({{"total_active_file", 4 * MiB},
                                     {"total_inactive_file", 2 * MiB},
                                     {"total_dirty", 0},
                                     {"total_writeback", 0}})},
        {v1 + "a/b/memory.limit_in_bytes", bytes(300 * MiB)}},
       30 * MiB},
      {"v1 no limit anywhere",
       {{"/proc/self/cgroup", "4:memory:/a\n"},
        {"/proc/self/mountinfo", v1_mount},
        {v1 + "memory.limit_in_bytes", no_limit},
        {v1 + "a/memory.limit_in_bytes", no_limit},
        {v1 + "a/memory.usage_in_bytes", bytes(10 * MiB)}},
       system_bytes},
      {"v1 controller shared with another, in a container's mount",
       {{"/proc/self/cgroup", "3:cpu,memory:/docker/c1/sub\n"},
        {"/proc/self/mountinfo",
         "50 40 0:36 /docker/c1 /sys/fs/cgroup/cpu\\054mem\\040x rw - cgroup "
         "cgroup rw,cpu,memory\n"},
        {"/sys/fs/cgroup/cpu,mem x/memory.limit_in_bytes", bytes(60 * MiB)},
        {"/sys/fs/cgroup/cpu,mem x/sub/memory.limit_in_bytes",
         bytes(20 * MiB)}},
       20 * MiB},
      {"group outside every mount does not count",
       {{"/proc/self/cgroup", "4:memory:/elsewhere\n"},
        {"/proc/self/mountinfo",
         "50 40 0:36 /docker/c1 /sys/fs/cgroup/memory rw - cgroup cgroup "
         "rw,memory\n"},
        {v1 + "memory.limit_in_bytes", bytes(20 * MiB)}},
       system_bytes},
      {"v1 group in a hybrid system whose v2 has no memory files",
       {{"/proc/self/cgroup", "4:memory:/job\n0::/job\n"},
        {"/proc/self/mountinfo", v1_mount + v2_mount},
        {v2 + "job/cgroup.procs", "1\n"},
        {v1 + "job/memory.limit_in_bytes", bytes(70 * MiB)},
        {v1 + "job/memory.usage_in_bytes", bytes(10 * MiB)}},
       60 * MiB},
      {"system tighter than the group",
       {{"/proc/meminfo", "MemAvailable: 10240 kB\nSwapFree: 0 kB\n"},
        {"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", v2_mount},
        {v2 + "job/memory.max", bytes(400 * MiB)}},
       10 * MiB},
      {"no MemAvailable, the group below sysinfo's free memory",
       {{"/proc/meminfo", "MemTotal: 4096000 kB\nMemFree: 10 kB\n"},
        {"/proc/self/cgroup", "0::/job\n"},
        {"/proc/self/mountinfo", v2_mount},
        {v2 + "job/memory.max", bytes(4 * MiB)}},
       4 * MiB},
      {"cgroup namespace: the mount's root above it, the group found by "
       "its process",
       {{"/proc/self/cgroup", "4:memory:/\n"},
        {"/proc/self/mountinfo",
         "40 36 0:36 /../.. /sys/fs/cgroup/memory rw - cgroup cgroup "
         "rw,memory\n"},
        {v1 + "other/box/memory.limit_in_bytes", bytes(10 * MiB)},
        {v1 + "other/box/cgroup.procs", "1\n"},
        {v1 + "ci/memory.limit_in_bytes", bytes(20 * MiB)},
        {v1 + "ci/job/memory.limit_in_bytes", bytes(30 * MiB)},
        {v1 + "ci/job/cgroup.procs", this_process}},
       20 * MiB},
      {"a file that is there and cannot be read leaves no room",
       {{"/proc/self/cgroup/", ""}},
       0},
      {"no mountinfo, the system alone",
       {{"/proc/self/cgroup", "0::/job\n"},
        {v2 + "job/memory.max", bytes(400 * MiB)}},
       system_bytes},
  };
}

TEST(MemoryBudget, TableOfTrees) {
  const auto root =
      std::filesystem::temp_directory_path() / "gapfind-memory-budget-trees";
  for (const Row &row : trees()) {
    SCOPED_TRACE(row.name);
    // A file left by the row before, such as a tighter memory.max, would otherwise change this
    // row's answer.
    std::filesystem::remove_all(root);
    Files files = row.files;
    // emplace does nothing when the key is there already, which is how the row with 10240 kB
    // available keeps its own meminfo.
    files.emplace("/proc/meminfo", meminfo);
    for (const auto &[path, content] : files) {
      // Joined as strings because the paths are absolute: the path operator / would drop the root
      // and name the machine's real files.
      const std::filesystem::path file = root.string() + path;
      std::filesystem::create_directories(file.parent_path());
      // A trailing slash asks for a directory. Put where /proc/self/cgroup should be a file, it is
      // something that exists but whose reading fails.
      if (path.back() == '/') {
        std::filesystem::create_directories(file);
      } else {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the budget is read.
        std::ofstream(file, std::ios::binary) << content;
      }
    }
    // EXPECT and not ASSERT, so one wrong row does not hide the others; the trace adds the row's
    // name to the failure.
    EXPECT_EQ(gap::detail::memory_budget_under(root.string()), row.budget);
  }
  std::filesystem::remove_all(root);
}

// Without /proc/meminfo, or without its MemAvailable, the machine's free
// memory and swap by sysinfo bound the run: never no bound.
TEST(MemoryBudget, SysinfoBoundsWithoutMeminfo) {
  const auto root =
      std::filesystem::temp_directory_path() / "gapfind-memory-budget-bare";
  // The word struct is needed, since a function of the same name hides the type.
  struct sysinfo info {};
  ASSERT_EQ(sysinfo(&info), 0);
  // sysinfo counts in units of mem_unit bytes. The sum is widened to 64 bits first, so that it
  // cannot overflow where long has 32. Totals serve as the bound because free amounts change
  // between two calls but do not exceed them.
  const std::uint64_t total =
      (std::uint64_t{info.totalram} + info.totalswap) * info.mem_unit;
  for (const char *meminfo_text : {"", "MemTotal: 4096000 kB\n"}) {
    SCOPED_TRACE(meminfo_text);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "proc");
    // A text with no characters writes no meminfo at all, while proc itself is still there; the
    // other text gives a meminfo that lacks MemAvailable.
    if (*meminfo_text != '\0') {
      std::ofstream(root / "proc/meminfo") << meminfo_text;
    }
    const auto budget = gap::detail::memory_budget_under(root.string());
    // Must stop the test here, since the lines below dereference the optional.
    ASSERT_TRUE(budget.has_value());
    EXPECT_GT(*budget, 0U);
    EXPECT_LE(*budget, total);
  }
  std::filesystem::remove_all(root);
}

// The system's own files, in whatever form this kernel writes them: Linux
// has had MemAvailable since 3.14, and no group leaves more than the
// system can free plus its free swap (read here a moment later, so with
// room for what changed meanwhile).
TEST(MemoryBudget, SystemsOwnIsFoundAndWithinMeminfo) {
  const auto budget = gap::detail::memory_budget();
  std::ifstream file("/proc/meminfo");
  std::uint64_t available = 0;
  std::uint64_t swap = 0;
  // Reads key, number and unit by white space. A line without a unit, as the huge page counts
  // have, makes unit swallow the next key; a number then fails to parse and the loop ends. The two
  // keys wanted come earlier in the file.
  for (std::string key, unit; file >> key;) {
    std::uint64_t kilobytes = 0;
    file >> kilobytes >> unit;
    if (key == "MemAvailable:") {
      available = kilobytes * 1024;
    } else if (key == "SwapFree:") {
      swap = kilobytes * 1024;
    }
  }
  ASSERT_TRUE(budget.has_value());
  EXPECT_GT(*budget, 0U);
  EXPECT_LE(*budget, available + swap + 256 * MiB);
}
#endif

#ifdef _WIN32
// The process joins a job that caps each of its processes' commit: the
// budget is at most what the cap leaves. Each test runs in a process of its
// own, so the cap outlives this one alone.
TEST(MemoryBudget, JobsProcessLimitBoundsIt) {
  constexpr std::uint64_t cap = 1024 * MiB;
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  ASSERT_NE(job, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // Windows applies only the limits whose flags are set; without this one the cap below would be
  // ignored.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
  limits.ProcessMemoryLimit = cap;
  ASSERT_NE(SetInformationJobObject(job, JobObjectExtendedLimitInformation,
                                    &limits, sizeof limits),
            0);
  // Joining has to come before the budget is asked for, or the cap would not yet bind this
  // process.
  if (AssignProcessToJobObject(job, GetCurrentProcess()) == 0) {
    GTEST_SKIP() << "this process cannot join a job (error " << GetLastError()
                 << ")";
  }
  const auto budget = gap::detail::memory_budget();
  ASSERT_TRUE(budget.has_value()); // the system's commit, at least
  EXPECT_GT(*budget, 0U);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION kept{};
  // A null job handle asks about the job the calling process is in, which shows whether the limit
  // was kept and not just accepted.
  ASSERT_NE(QueryInformationJobObject(nullptr,
                                      JobObjectExtendedLimitInformation, &kept,
                                      sizeof kept, nullptr),
            0);
  if ((kept.BasicLimitInformation.LimitFlags &
       JOB_OBJECT_LIMIT_PROCESS_MEMORY) == 0) {
    GTEST_SKIP() << "the system keeps no job memory limits (as Wine)";
  }
  // Strictly less, because the process has already committed some memory, and that counts against
  // the cap.
  EXPECT_LT(*budget, cap);
}
#endif

} // namespace
