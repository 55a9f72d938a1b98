// Definitions of pread, pwrite, fdatasync, fsync and open that the
// linker takes before the C library's for the whole test program. Each
// makes the system call itself (syscall), after what the plan asks for a
// descriptor of a file under its folder: a spill file shows in /proc as
// "FOLDER/#INODE (deleted)", or "FOLDER/gapfind-XXXXXX (deleted)".
#include "spill_faults.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace spill_faults {
namespace {

struct State {
  Plan plan;
  Seen seen;
  bool interrupted_last = false; // the last read or write failed with EINTR
};

State &state() {
  static State instance;
  return instance;
}

bool planned(int descriptor) {
  const std::string &folder = state().plan.folder;
  if (folder.empty()) {
    return false;
  }
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  char target[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), target, sizeof target);
  return length > static_cast<ssize_t>(folder.size()) &&
         std::strncmp(target, folder.c_str(), folder.size()) == 0 &&
         target[folder.size()] == '/';
}

// -1 with errno set where the call is to fail, else 0; counts the call.
int fault(Call call) {
  State &s = state();
  const int number = ++s.seen.calls[static_cast<std::size_t>(call)];
  if (call == s.plan.call && number == s.plan.at) {
    s.seen.failed = true;
    errno = s.plan.error;
    return -1;
  }
  return 0;
}

// pread's and pwrite's plan: -1 with errno where the call fails, else 0,
// with `bytes` cut to what it is to move.
ssize_t transfer_plan(int descriptor, Call call, std::size_t &bytes) {
  if (!planned(descriptor)) {
    return 0;
  }
  State &s = state();
  if (s.plan.interrupted) {
    s.interrupted_last = !s.interrupted_last;
    if (s.interrupted_last) {
      errno = EINTR;
      return -1;
    }
  }
  if (fault(call) != 0) {
    return -1;
  }
  if (s.plan.short_transfers && bytes > 1) {
    bytes /= 2;
  }
  return 0;
}

bool refuses_unnamed(const char *folder) {
  const Plan &plan = state().plan;
  return plan.no_unnamed_files && !plan.folder.empty() && plan.folder == folder;
}

} // namespace

void set(const Plan &plan) { state() = State{plan, Seen{}, false}; }

Seen seen() { return state().seen; }

} // namespace spill_faults

using spill_faults::Call;

// The C library's declarations name their parameters as it may and a
// program may not (__fd, __buf).
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {

ssize_t pread(int descriptor, void *to, std::size_t bytes, off_t offset) {
  if (spill_faults::transfer_plan(descriptor, Call::pread, bytes) != 0) {
    return -1;
  }
  return syscall(SYS_pread64, descriptor, to, bytes, offset);
}

ssize_t pwrite(int descriptor, const void *from, std::size_t bytes,
               off_t offset) {
  if (spill_faults::transfer_plan(descriptor, Call::pwrite, bytes) != 0) {
    return -1;
  }
  return syscall(SYS_pwrite64, descriptor, from, bytes, offset);
}

ssize_t pread64(int descriptor, void *to, std::size_t bytes, off64_t offset) {
  return pread(descriptor, to, bytes, offset);
}

ssize_t pwrite64(int descriptor, const void *from, std::size_t bytes,
                 off64_t offset) {
  return pwrite(descriptor, from, bytes, offset);
}

int fdatasync(int descriptor) {
  if (spill_faults::planned(descriptor) &&
      spill_faults::fault(Call::sync) != 0) {
    return -1;
  }
  return static_cast<int>(syscall(SYS_fdatasync, descriptor));
}

int fsync(int descriptor) {
  if (spill_faults::planned(descriptor) &&
      spill_faults::fault(Call::sync) != 0) {
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, descriptor));
}

// The mode is there where the flags ask for one.
int open(const char *path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if ((flags & O_TMPFILE) == O_TMPFILE && spill_faults::refuses_unnamed(path)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int open64(const char *path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  return open(path, flags, mode);
}

} // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
