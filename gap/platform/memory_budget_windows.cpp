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

// Free physical memory and free page file together, as Windows counts the
// commit it can still give this process.
Bytes system_room() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status) == 0) {
    return std::nullopt;
  }
  return status.ullAvailPageFile;
}

// What the job's limits on a process and on the whole job leave this
// process; std::nullopt outside a job or under a job with no memory limit.
Bytes job_room() {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // No handle: the job of this process.
  if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation,
                                &limits, sizeof limits, nullptr) == 0) {
    return std::nullopt;
  }
  const DWORD flags = limits.BasicLimitInformation.LimitFlags;
  Bytes limit;
  if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
    limit = tighter(limit, limits.ProcessMemoryLimit);
  }
  if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
    limit = tighter(limit, limits.JobMemoryLimit);
  }
  if (!limit) {
    return std::nullopt;
  }
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  std::uint64_t held = 0;
  if (GetProcessMemoryInfo(
          GetCurrentProcess(),
          reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&counters),
          sizeof counters) != 0) {
    held = counters.PrivateUsage;
  }
  return *limit > held ? *limit - held : 0;
}

} // namespace

std::optional<std::uint64_t> memory_budget() noexcept {
  return tighter(job_room(), system_room());
}

} // namespace gap::detail
