// Windows: a file in GetTempPath's folder, made with a fresh name and
// FILE_FLAG_DELETE_ON_CLOSE, so that the system deletes it when its handle
// closes, which it does when the process ends however it ends, and with
// FILE_ATTRIBUTE_TEMPORARY, which keeps its pages in memory while memory
// allows. A file mapping cannot outgrow the file, so each reservation sets
// the file's end, which allocates its space, and maps the file anew.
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

} // namespace

Spill_File::~Spill_File() { release(); }

Spill_File::Spill_File(Spill_File &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      reserved_(std::exchange(other.reserved_, 0)),
      file_(std::exchange(other.file_, nullptr)),
      mapping_(std::exchange(other.mapping_, nullptr)) {}

Spill_File &Spill_File::operator=(Spill_File &&other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
    reserved_ = std::exchange(other.reserved_, 0);
    file_ = std::exchange(other.file_, nullptr);
    mapping_ = std::exchange(other.mapping_, nullptr);
  }
  return *this;
}

void Spill_File::release() {
  if (data_ != nullptr) {
    UnmapViewOfFile(data_);
  }
  if (mapping_ != nullptr) {
    CloseHandle(mapping_);
  }
  if (file_ != nullptr) {
    CloseHandle(file_);
  }
  data_ = nullptr;
  mapped_ = 0;
  reserved_ = 0;
  file_ = nullptr;
  mapping_ = nullptr;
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

int Spill_File::reserve(std::size_t bytes) {
  if (bytes <= reserved_) {
    return 0;
  }
  if (data_ != nullptr) {
    UnmapViewOfFile(data_);
    CloseHandle(mapping_);
    data_ = nullptr;
    mapping_ = nullptr;
  }
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(bytes);
  int error = 0;
  if (SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) == 0 ||
      SetEndOfFile(file_) == 0) {
    error = last_errno();
  } else {
    reserved_ = bytes;
  }
  // On a refusal the file keeps its size, mapped again as it was.
  if (reserved_ == 0) {
    return error;
  }
  const auto size = static_cast<std::uint64_t>(reserved_);
  mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READWRITE,
                                static_cast<DWORD>(size >> 32),
                                static_cast<DWORD>(size), nullptr);
  if (mapping_ == nullptr) {
    return last_errno();
  }
  data_ = static_cast<char *>(
      MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, reserved_));
  if (data_ == nullptr) {
    error = last_errno();
    CloseHandle(mapping_);
    mapping_ = nullptr;
    return error;
  }
  mapped_ = reserved_;
  return error;
}

} // namespace gap::detail
