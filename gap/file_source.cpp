#include "gap/file_source.h"

#include <cerrno>
#include <sys/stat.h>

#ifdef _WIN32
#define GAPFIND_FILENO _fileno
#define GAPFIND_FSTAT _fstat64
using File_Status = struct _stat64;
#else
#define GAPFIND_FILENO fileno
#define GAPFIND_FSTAT fstat
using File_Status = struct stat;
#endif

namespace gap::detail {

File_Source::File_Source(const std::string &path) {
  // A name with a NUL byte in it would open some shorter name instead.
  if (path.find('\0') != std::string::npos) {
    open_error_ = EINVAL;
    return;
  }
  errno = 0;
  file_ = std::fopen(path.c_str(), "r");
  if (file_ == nullptr) {
    open_error_ = errno != 0 ? errno : ENOENT;
    return;
  }
  File_Status status{};
  if (GAPFIND_FSTAT(GAPFIND_FILENO(file_), &status) != 0) {
    return;
  }
  // POSIX opens a directory for reading; it holds no values to read.
  if ((status.st_mode & S_IFMT) == S_IFDIR) {
    close();
    open_error_ = EISDIR;
    return;
  }
  if ((status.st_mode & S_IFMT) == S_IFREG && status.st_size >= 0) {
    size_bound_ = static_cast<std::uint64_t>(status.st_size);
  }
}

File_Source::~File_Source() { close(); }

Byte_Source::Block File_Source::read(char *into, std::size_t capacity) {
  errno = 0;
  const std::size_t bytes = std::fread(into, 1, capacity, file_);
  if (bytes < capacity && std::ferror(file_) != 0) {
    return {0, errno != 0 ? errno : EIO};
  }
  return {bytes, 0};
}

void File_Source::close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

} // namespace gap::detail
