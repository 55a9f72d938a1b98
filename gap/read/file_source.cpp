#include "gap/read/file_source.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string_view>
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

// _O_BINARY: text mode copies every byte to drop the CR of each CRLF, a large
// share of the run. The reader takes CR as white space, so only text mode's
// other rule, the end at Ctrl-Z, is left to File_Source::read.
int open_for_reading(const char *path) {
  return _open(path, _O_RDONLY | _O_BINARY);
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

// Text mode ends a file at its first Ctrl-Z byte, except on a character
// device (the console), where the byte passes through.
constexpr bool text_ends_at_ctrl_z = true;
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

// A Ctrl-Z is a byte like any other.
constexpr bool text_ends_at_ctrl_z = false;
#endif

constexpr char ctrl_z = '\x1a';

} // namespace

File_Source::File_Source(const std::string &path) {
  // A name with a NUL byte would open the shorter name before it.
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
  ends_at_ctrl_z_ = text_ends_at_ctrl_z;
  File_Status status{};
  if (status_of(descriptor_, status) != 0) {
    return;
  }
  if ((status.st_mode & S_IFMT) == S_IFCHR) {
    ends_at_ctrl_z_ = false;
  }
  // POSIX lets a directory be opened for reading; it holds no values.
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
  if (at_end_) {
    return {};
  }
  while (true) {
    errno = 0;
    const long long bytes = read_some(descriptor_, into, capacity);
    if (bytes >= 0) {
      return end_at_ctrl_z({into, static_cast<std::size_t>(bytes)});
    }
    // EINTR while waiting for input does not end the file: retry.
    if (errno != EINTR) {
      return {0, errno != 0 ? errno : EIO};
    }
  }
}

// The bytes read, cut at a Ctrl-Z where that ends the file: nothing after
// it is read.
Byte_Source::Block File_Source::end_at_ctrl_z(std::string_view bytes) {
  if (ends_at_ctrl_z_) {
    const std::size_t end = bytes.find(ctrl_z);
    if (end != std::string_view::npos) {
      at_end_ = true;
      return {end, 0};
    }
  }
  return {bytes.size(), 0};
}

void File_Source::close() {
  if (descriptor_ >= 0) {
    close_descriptor(descriptor_);
    descriptor_ = -1;
  }
}

} // namespace gap::detail
