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
  [[nodiscard]] std::size_t reserved() const { return reserved_; }

  // Advice, never an error: the whole pages of [offset, offset + bytes)
  // hold nothing anyone will read; their pages may be dropped unwritten,
  // and they read as zeros after, their space still reserved.
  void discard(std::size_t offset, std::size_t bytes) const;

  // Advice, never an error: [offset, offset + bytes) is written and will
  // not change soon; its write-back may start, so that it is clean before
  // memory runs short.
  void write_back(std::size_t offset, std::size_t bytes) const;

  // Advice, never an error: [offset, offset + bytes) is now read once, in
  // order (`once`), or no longer.
  void stream(std::size_t offset, std::size_t bytes, bool once);

  // Copies the file's bytes [from, from + bytes) to [to, to + bytes), which
  // do not overlap, inside the system, as far as it can: the bytes copied,
  // from the first; the caller copies the rest.
  std::size_t copy(std::size_t from, std::size_t to, std::size_t bytes) const;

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
