// Windows: a file in GetTempPath's folder, made with a fresh name and
// FILE_FLAG_DELETE_ON_CLOSE, so that the system deletes it when its handle
// closes, which it does when the process ends however it ends, and with
// FILE_ATTRIBUTE_TEMPORARY, which keeps its pages in memory while memory
// allows. Read and written with ReadFile and WriteFile at the offsets an
// OVERLAPPED gives, on a handle opened for synchronous I/O: each call's
// failure is its own return, as a full disk's ERROR_DISK_FULL.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include <windows.h>

#include "gap/platform/spill_file.h"

namespace gap::detail {
namespace {

// Names are tried until one is free; past this many, something other than
// a clash is wrong.
constexpr int most_name_tries = 100;

// The errno that strerror words as the system error `code` means.
int errno_of(DWORD code) {
  switch (code) {
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return ENOSPC;
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_NAME:
  case ERROR_DIRECTORY:
    return ENOENT;
  case ERROR_ACCESS_DENIED:
  case ERROR_WRITE_PROTECT:
    return EACCES;
  case ERROR_NOT_ENOUGH_MEMORY:
  case ERROR_OUTOFMEMORY:
  case ERROR_COMMITMENT_LIMIT:
    return ENOMEM;
  case ERROR_FILE_TOO_LARGE:
    return EFBIG;
  default:
    return EIO;
  }
}

int last_errno() { return errno_of(GetLastError()); }

// GetTempPath's folder, with its trailing backslash; empty if none.
std::wstring temporary_folder() {
  std::wstring folder(MAX_PATH + 1, L'\0');
  const DWORD length =
      GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  folder.resize(length <= folder.size() ? length : 0);
  return folder;
}

// One call moves at most this many bytes: its count is a DWORD.
constexpr std::size_t most_bytes_per_call = std::size_t{1} << 30;

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

} // namespace

Spill_File::~Spill_File() { release(); }

Spill_File::Spill_File(Spill_File &&other) noexcept
    : file_(std::exchange(other.file_, nullptr)), unsynced_(other.unsynced_) {}

Spill_File &Spill_File::operator=(Spill_File &&other) noexcept {
  if (this != &other) {
    release();
    file_ = std::exchange(other.file_, nullptr);
    unsynced_ = other.unsynced_;
  }
  return *this;
}

void Spill_File::release() {
  if (file_ != nullptr) {
    CloseHandle(file_);
  }
  file_ = nullptr;
  unsynced_ = false;
}

int Spill_File::make() {
  release();
  const std::wstring folder = temporary_folder();
  if (folder.empty()) {
    return last_errno();
  }
  const std::wstring stem = folder + L"gapfind-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount64()) + L"-";
  for (int attempt = 0; attempt < most_name_tries; ++attempt) {
    const std::wstring name = stem + std::to_wstring(attempt) + L".tmp";
    HANDLE file = CreateFileW(
        name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      file_ = file;
      return 0;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      return last_errno();
    }
  }
  return EEXIST;
}

bool Spill_File::is_open() const { return file_ != nullptr; }

int Spill_File::write(std::uint64_t offset, const void *from,
                      std::size_t bytes) {
  const auto *next = static_cast<const char *>(from);
  unsynced_ = true;
  while (bytes > 0) {
    OVERLAPPED position = at(offset);
    DWORD done = 0;
    if (WriteFile(file_, next,
                  static_cast<DWORD>(std::min(bytes, most_bytes_per_call)),
                  &done, &position) == 0) {
      return last_errno();
    }
    if (done == 0) {
      return ENOSPC;
    }
    next += done;
    offset += done;
    bytes -= done;
  }
  return 0;
}

// The cache manager drops what its lazy writer failed to write ("Delayed
// Write Failed"); FlushFileBuffers writes what is left and reports that.
int Spill_File::sync() {
  if (!unsynced_) {
    return 0;
  }
  if (FlushFileBuffers(file_) == 0) {
    return last_errno();
  }
  unsynced_ = false;
  return 0;
}

// A read at or past the end fails with ERROR_HANDLE_EOF, or takes nothing:
// bytes never written.
int Spill_File::read(std::uint64_t offset, void *to, std::size_t bytes) const {
  auto *next = static_cast<char *>(to);
  while (bytes > 0) {
    OVERLAPPED position = at(offset);
    DWORD done = 0;
    if (ReadFile(file_, next,
                 static_cast<DWORD>(std::min(bytes, most_bytes_per_call)),
                 &done, &position) == 0) {
      return GetLastError() == ERROR_HANDLE_EOF ? EIO : last_errno();
    }
    if (done == 0) {
      return EIO;
    }
    next += done;
    offset += done;
    bytes -= done;
  }
  return 0;
}

// Advice this system is not given: the same bytes are read.
void Spill_File::will_read(std::uint64_t /*offset*/,
                           std::uint64_t /*bytes*/) const {}

void Spill_File::discard(std::uint64_t /*offset*/, std::uint64_t /*bytes*/) {}

} // namespace gap::detail
