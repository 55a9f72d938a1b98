// A temporary file that holds what memory will not, read and written at
// explicit offsets, and gone however the process ends.
#ifndef GAPFIND_PLATFORM_SPILL_FILE_H
#define GAPFIND_PLATFORM_SPILL_FILE_H

#include <cstddef>
#include <cstdint>

#include "gap/base.h"

namespace gap::detail {

// One temporary file. On Linux it is made in TMPDIR, else /tmp, unless that
// folder is held in memory, then in /var/tmp, and has no name from the
// moment it is made; on Windows in GetTempPath's folder, deleted when its
// handle closes, which the system does when the process ends, however it
// ends. Every call reports its system call's failure: a write is whole or
// an errno (a full disk, a size limit, an I/O error); a write the system
// took and failed later is reported by the next sync. Move-only; its
// destructor closes it. Never throws.
class Spill_File {
public:
  Spill_File() = default;
  ~Spill_File();
  Spill_File(Spill_File &&other) noexcept;
  Spill_File &operator=(Spill_File &&other) noexcept;
  Spill_File(const Spill_File &) = delete;
  Spill_File &operator=(const Spill_File &) = delete;

  // Makes the file, empty: 0, or the errno (or memory_backed_folder) that
  // says why no file could be had.
  int make();

  [[nodiscard]] bool is_open() const;

  // Writes `bytes` at `offset`: 0, or the errno of the refusal.
  int write(std::uint64_t offset, const void *from, std::size_t bytes);

  // Waits until every write so far has reached the file's storage: 0, or
  // the errno of one the system took and failed to write since the file
  // was made or last synced (EIO from the device, ENOSPC from a thin volume
  // or a server), after which the file's data is lost. The system drops a
  // written page only once it is on the disk or its write has failed, so
  // 0 also says that every read since then returned what was written.
  // Costs nothing when nothing was written since the last sync.
  int sync();

  // Reads `bytes` at `offset`: 0, or the errno of the failure, or EIO where
  // the file ends before them. What a write put there, unless the system
  // failed that write after taking it, which the next sync reports.
  int read(std::uint64_t offset, void *to, std::size_t bytes) const;

  // The file is read as the caller says, never ahead of it: each read is
  // of what it asks for, and will_read names what comes next. Runs that
  // share a memory group then fill it with the pages they read, not with
  // pages guessed past them, which the others push out before they are
  // read. Both are advice: a system that ignores them reads the same bytes.

  // Starts reading [offset, offset + bytes) into the page cache while the
  // caller works on what it has: the next read of them waits less.
  void will_read(std::uint64_t offset, std::uint64_t bytes) const;

  // Says that [offset, offset + bytes) holds nothing that will be read
  // before it is written again: the file system drops the whole pages
  // inside it, written or not, so the page cache and the disk hold only
  // what is still to be read, and a page written and then dropped is never
  // written back. Where it cannot (FAT, file systems over a network or in
  // user space that do not punch holes), or the call fails, the bytes stay
  // as they are, which changes no read of the sort.
  void discard(std::uint64_t offset, std::uint64_t bytes);

private:
  void release();

#ifdef _WIN32
  void *file_ = nullptr; // HANDLE; nullptr when no file
#else
  int descriptor_ = -1;
  bool discards_ = true; // false once the file system said it cannot
#endif
  bool unsynced_ = false; // written since the last sync
};

} // namespace gap::detail

#endif
