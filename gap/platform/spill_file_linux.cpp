// Linux: an O_TMPFILE file, which never has a name, or where the file
// system lacks O_TMPFILE, one made by mkstemp and unlinked at once, read
// and written with pread and pwrite. Each write's refusal is its own
// return, and no page of the file is mapped, so none can fault (SIGBUS).
// A write the page cache took may still fail on its way to the device (an
// I/O error, a thin volume out of room, a server gone): the kernel then
// drops the page and a read gets the blocks from before. fdatasync reports
// such a failure, each one once, to a descriptor open when it happened.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "gap/platform/spill_file.h"

namespace gap::detail {
namespace {

bool is_memory_backed(const struct statfs &info) {
  return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}

// The folder POSIX names for temporary files (TMPDIR, else /tmp), unless
// it is held in memory: a spill there takes the very memory it was to
// spare (in a memory control group, tmpfs pages are charged to the
// group), so /var/tmp, which the FHS keeps on disk, is taken instead.
// 0, or the errno of the folder asked for, or memory_backed_folder.
int temporary_folder(std::string &folder) {
  const char *const asked = std::getenv("TMPDIR");
  folder = asked != nullptr && *asked != '\0' ? asked : "/tmp";
  struct statfs info {};
  if (statfs(folder.c_str(), &info) != 0) {
    return errno;
  }
  if (!is_memory_backed(info)) {
    return 0;
  }
  folder = "/var/tmp";
  if (statfs(folder.c_str(), &info) != 0 || is_memory_backed(info)) {
    return memory_backed_folder;
  }
  return 0;
}

// A file that nothing else can open: made unnamed where the file system
// can, otherwise named and unlinked before anything is written to it.
// Where O_TMPFILE is unknown (kernels before 3.11 open the folder and fail
// with EISDIR) or unsupported by the file system, the named way is taken;
// any other error, such as a missing folder, is the folder's.
int make_unnamed(const std::string &folder, int &error) {
  int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC,
                        S_IRUSR | S_IWUSR);
  if (descriptor >= 0) {
    return descriptor;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = errno;
    return -1;
  }
  std::string name = folder + "/gapfind-XXXXXX";
  descriptor = mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) {
    error = errno;
    return -1;
  }
  unlink(name.c_str());
  return descriptor;
}

} // namespace

Spill_File::~Spill_File() { release(); }

Spill_File::Spill_File(Spill_File &&other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      unsynced_(other.unsynced_) {}

Spill_File &Spill_File::operator=(Spill_File &&other) noexcept {
  if (this != &other) {
    release();
    descriptor_ = std::exchange(other.descriptor_, -1);
    unsynced_ = other.unsynced_;
  }
  return *this;
}

void Spill_File::release() {
  if (descriptor_ >= 0) {
    close(descriptor_);
  }
  descriptor_ = -1;
  unsynced_ = false;
}

// A write past RLIMIT_FSIZE raises SIGXFSZ, whose default ends the process
// without a word; ignored, the write fails with EFBIG, which the run
// reports. The spill file is the only file the programs write, so the
// signal is ignored only once one is made.
int Spill_File::make() {
  release();
  std::string folder;
  int error = temporary_folder(folder);
  if (error != 0) {
    return error;
  }
  std::signal(SIGXFSZ, SIG_IGN);
  descriptor_ = make_unnamed(folder, error);
  return descriptor_ < 0 ? error : 0;
}

bool Spill_File::is_open() const { return descriptor_ >= 0; }

int Spill_File::write(std::uint64_t offset, const void *from,
                      std::size_t bytes) {
  const auto *next = static_cast<const char *>(from);
  unsynced_ = true;
  while (bytes > 0) {
    const ssize_t done =
        pwrite(descriptor_, next, bytes, static_cast<off_t>(offset));
    if (done < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    // A write that takes nothing and reports nothing: no room, as a full
    // disk's last partial write is followed by ENOSPC.
    if (done == 0) {
      return ENOSPC;
    }
    next += done;
    offset += static_cast<std::uint64_t>(done);
    bytes -= static_cast<std::size_t>(done);
  }
  return 0;
}

int Spill_File::sync() {
  if (!unsynced_) {
    return 0;
  }
  if (fdatasync(descriptor_) != 0) {
    return errno == 0 ? EIO : errno;
  }
  unsynced_ = false;
  return 0;
}

int Spill_File::read(std::uint64_t offset, void *to, std::size_t bytes) {
  auto *next = static_cast<char *>(to);
  while (bytes > 0) {
    const ssize_t done =
        pread(descriptor_, next, bytes, static_cast<off_t>(offset));
    if (done < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (done == 0) {
      return EIO;
    }
    next += done;
    offset += static_cast<std::uint64_t>(done);
    bytes -= static_cast<std::size_t>(done);
  }
  return 0;
}

} // namespace gap::detail
