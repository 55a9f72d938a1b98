#include "gap/read/file_source.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace gap::detail {
namespace {

#ifdef _WIN32
using File_Status = struct _stat64;

// _O_TEXT: the C runtime translates CRLF to LF and ends the file at Ctrl-Z,
// in _read itself, as it does for a file opened with fopen's "r".
int open_for_reading(const char *path) {
  return _open(path, _O_RDONLY | _O_TEXT);
}
int status_of(int descriptor, File_Status &status) {
  return _fstat64(descriptor, &status);
}
// _read takes an unsigned int count; a block is far smaller.
long long read_some(int descriptor, char *into, std::size_t capacity) {
  return _read(descriptor, into,
               static_cast<unsigned>(std::min<std::size_t>(capacity, INT_MAX)));
}
void close_descriptor(int descriptor) { _close(descriptor); }
#else
using File_Status = struct stat;

int open_for_reading(const char *path) { return ::open(path, O_RDONLY); }
int status_of(int descriptor, File_Status &status) {
  return fstat(descriptor, &status);
}
long long read_some(int descriptor, char *into, std::size_t capacity) {
  return ::read(descriptor, into, std::min<std::size_t>(capacity, SSIZE_MAX));
}
void close_descriptor(int descriptor) { ::close(descriptor); }
#endif

} // namespace

File_Source::File_Source(const std::string &path) {
  // A name with a NUL byte in it would open some shorter name instead.
  if (path.find('\0') != std::string::npos) {
    open_error_ = EINVAL;
    return;
  }
  errno = 0;
  descriptor_ = open_for_reading(path.c_str());
  if (descriptor_ < 0) {
    open_error_ = errno != 0 ? errno : ENOENT;
    return;
  }
  File_Status status{};
  if (status_of(descriptor_, status) != 0) {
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
  while (true) {
    errno = 0;
    const long long bytes = read_some(descriptor_, into, capacity);
    if (bytes >= 0) {
      return {static_cast<std::size_t>(bytes), 0};
    }
    // A signal that interrupts a wait for input ends no file.
    if (errno != EINTR) {
      return {0, errno != 0 ? errno : EIO};
    }
  }
}

void File_Source::close() {
  if (descriptor_ >= 0) {
    close_descriptor(descriptor_);
    descriptor_ = -1;
  }
}

} // namespace gap::detail
