// The spill file's system calls failed on purpose, where they happen: a
// test program linked with spill_faults.cpp reaches that file's pread,
// pwrite, fdatasync, fsync and open in place of the C library's,
// and they do what the plan set here says for files under the plan's folder.
#ifndef GAPFIND_TESTS_STORE_SPILL_FAULTS_H
#define GAPFIND_TESTS_STORE_SPILL_FAULTS_H

#include <array>
#include <cstddef>
#include <string>

namespace spill_faults {

enum class Call : unsigned char { pread, pwrite, sync };
constexpr std::size_t call_kinds = 3;

struct Plan {
  std::string folder;            // only the files under it; empty: none
  Call call = Call::pread;       // with `at`: the kind of call that fails
  int at = 0;                    // the at-th call of that kind fails (from 1)
  int error = 0;                 // with this errno
  bool interrupted = false;      // each pread and pwrite fails once with EINTR
  bool short_transfers = false;  // each pread and pwrite moves half its bytes
  bool no_unnamed_files = false; // open refuses O_TMPFILE (EOPNOTSUPP)
};

// What the calls under the plan's folder were since it was set.
struct Seen {
  std::array<int, call_kinds> calls{}; // each kind's count, the failed one too
  bool failed = false;                 // the at-th call came and failed
};

void set(const Plan &plan);
Seen seen();

} // namespace spill_faults

#endif
