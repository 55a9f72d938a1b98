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
// an errno (a full disk, a size limit, an I/O error), and a read returns
// only bytes that a write put there, checked by the system where its file
// system reports a failed write only at the next sync. Move-only; its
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

  // Reads `bytes` at `offset`, all of them written before: 0, or the errno
  // of the failure, of a write whose failure the file system held back, or
  // EIO where the file ends before them.
  int read(std::uint64_t offset, void *to, std::size_t bytes);

private:
  void release();
  int check_written();

#ifdef _WIN32
  void *file_ = nullptr; // HANDLE; nullptr when no file
#else
  int descriptor_ = -1;
  bool defers_errors_ = false; // a failed write shows only at a sync
  bool unsynced_ = false;      // written since the last sync
#endif
};

} // namespace gap::detail

#endif
