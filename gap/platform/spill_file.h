// A temporary file that holds what memory will not: mapped into memory,
// grown as it fills, and gone however the process ends.
#ifndef GAPFIND_PLATFORM_SPILL_FILE_H
#define GAPFIND_PLATFORM_SPILL_FILE_H

#include <cstddef>

namespace gap::detail {

// One temporary file in the system's temporary folder (TMPDIR, else /tmp;
// on Windows GetTempPath's), mapped shared at data(). On Linux it has no
// name from the moment it is made; on Windows it is deleted when its
// handle closes, which the system does when the process ends, however it
// ends. Move-only; its destructor unmaps and closes it. Never throws.
class Spill_File {
public:
  Spill_File() = default;
  ~Spill_File();
  Spill_File(Spill_File &&other) noexcept;
  Spill_File &operator=(Spill_File &&other) noexcept;
  Spill_File(const Spill_File &) = delete;
  Spill_File &operator=(const Spill_File &) = delete;

  // Makes the file, empty and not yet mapped: 0, or the errno that says why
  // no file could be had.
  int make();

  [[nodiscard]] bool is_open() const;

  // The file's first `bytes` bytes (at least as many as before) have
  // their space on disk and are mapped at data(), which may move, so that
  // writing them cannot fail for want of space: 0, or the errno of the
  // refusal, which leaves the file as it was.
  int reserve(std::size_t bytes);

  [[nodiscard]] char *data() const { return data_; }

private:
  void release();

  char *data_ = nullptr;
  std::size_t mapped_ = 0;   // bytes mapped at data_
  std::size_t reserved_ = 0; // bytes with their space on disk
#ifdef _WIN32
  void *file_ = nullptr;    // HANDLE; nullptr when no file
  void *mapping_ = nullptr; // HANDLE of the file mapping object
#else
  int descriptor_ = -1;
#endif
};

} // namespace gap::detail

#endif
