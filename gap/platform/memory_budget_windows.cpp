// Windows: the tightest of the commit the system can still grant and the
// memory limits of the job the process runs in, if any (a container, or a
// runner that caps its children).
//
// A job's limit on all of its processes is set against this process's own
// commit alone: Windows tells a process the job's peak but not what the job
// holds now. Where the other processes hold more, the allocation that goes
// past the limit fails, and that spills the run too.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <psapi.h>

#include <algorithm>

#include "gap/platform/memory_budget.h"

namespace gap::detail {
namespace {

using Bytes = std::optional<std::uint64_t>;

Bytes tighter(Bytes a, Bytes b) {
  if (!a || !b) {
    return a ? a : b;
  }
  return std::min(*a, *b);
}

// What the job's limits on a process and on the whole job leave above what
// the process holds; std::nullopt where the flags set neither.
Bytes job_room(const Windows_Memory &reported) {
  Bytes limit;
  if ((reported.job_limit_flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
    limit = tighter(limit, reported.process_memory_limit);
  }
  if ((reported.job_limit_flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
    limit = tighter(limit, reported.job_memory_limit);
  }
  if (!limit) {
    return std::nullopt;
  }
  return *limit > reported.private_usage ? *limit - reported.private_usage : 0;
}

// Free physical memory and free page file together, as Windows counts the
// commit it can still give this process.
Bytes commit_available() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status) == 0) {
    return std::nullopt;
  }
  return status.ullAvailPageFile;
}

// The limits of this process's job into reported; left as they are outside
// a job or where the query fails.
void read_job_limits(Windows_Memory &reported) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // No handle: the job of this process.
  if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation,
                                &limits, sizeof limits, nullptr) == 0) {
    return;
  }
  reported.job_limit_flags = limits.BasicLimitInformation.LimitFlags;
  reported.process_memory_limit = limits.ProcessMemoryLimit;
  reported.job_memory_limit = limits.JobMemoryLimit;
}

// The commit this process holds; 0 where the call fails.
std::uint64_t private_usage() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(
          GetCurrentProcess(),
          reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&counters),
          sizeof counters) == 0) {
    return 0;
  }
  return counters.PrivateUsage;
}

} // namespace

std::optional<std::uint64_t>
memory_budget_from(const Windows_Memory &reported) noexcept {
  return tighter(job_room(reported), reported.commit_available);
}

std::optional<std::uint64_t> memory_budget() noexcept {
  Windows_Memory reported;
  reported.commit_available = commit_available();
  read_job_limits(reported);
  reported.private_usage = private_usage();
  return memory_budget_from(reported);
}

} // namespace gap::detail
