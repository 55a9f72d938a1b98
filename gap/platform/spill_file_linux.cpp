// Linux: an O_TMPFILE file, which never has a name, or where the file
// system lacks O_TMPFILE, one made by mkstemp and unlinked at once, read
// and written with pread and pwrite. Each write's refusal is its own
// return, and no page of the file is mapped, so none can fault (SIGBUS).
// A write the page cache took may still fail on its way to the device (an
// I/O error, a thin volume out of room, a server gone): the kernel then
// drops the page and a read gets the blocks from before. fdatasync reports
// such a failure, each one once, to a descriptor open when it happened.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "gap/platform/mountinfo.h"
#include "gap/platform/spill_file.h"

namespace gap::detail {
namespace {

bool is_memory_backed(const struct statfs &info) {
  return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}

// OVERLAYFS_SUPER_MAGIC, which older kernel headers lack; the kernel's
// number, fixed.
constexpr long overlayfs_magic = 0x794c7630;

// The upper layer of the overlay mounted on `path`, as its mount's options
// name it (upperdir=); empty where the mount under `path` is no overlay, or
// /proc/self/mountinfo cannot be read.
std::string overlay_upper(const std::string &path) {
  std::ifstream mountinfo("/proc/self/mountinfo");
  std::string upper;
  std::size_t longest = 0;
  for (std::string line; std::getline(mountinfo, line);) {
    // ID PARENT DEVICE ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) {
      words.push_back(std::move(word));
    }
    const auto dash = std::find(words.begin(), words.end(), "-");
    if (words.size() < 5 || words.end() - dash < 4) {
      continue;
    }
    const std::string point = mountinfo_path(words[4]);
    const std::string &type = dash[1];
    const std::string &options = dash[3];
    const bool holds =
        point == "/" || path == point || path.starts_with(point + '/');
    if (!holds || point.size() < longest) {
      continue;
    }
    longest = point.size();
    upper.clear();
    if (type != "overlay") {
      continue;
    }
    std::istringstream parts(options);
    for (std::string part; std::getline(parts, part, ',');) {
      if (part.starts_with("upperdir=")) {
        upper = mountinfo_path(std::string_view(part).substr(9));
      }
    }
  }
  return upper;
}

// Whether a file made in the folder would be held in memory: tmpfs or
// ramfs, or an overlay whose upper layer, where new files go, is.
bool holds_in_memory(const std::string &folder, const struct statfs &info) {
  if (is_memory_backed(info)) {
    return true;
  }
  if (info.f_type != overlayfs_magic) {
    return false;
  }
  try {
    char *const resolved = realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) {
      return false;
    }
    const std::string path = resolved;
    std::free(resolved);
    const std::string upper = overlay_upper(path);
    struct statfs upper_info {};
    return !upper.empty() && statfs(upper.c_str(), &upper_info) == 0 &&
           is_memory_backed(upper_info);
  } catch (const std::bad_alloc &) {
    return false;
  }
}

// /var/tmp, where it is on disk, for a file TMPDIR (else /tmp) could not
// give: 0, or memory_backed_folder.
int disk_folder(std::string &folder) {
  folder = "/var/tmp";
  struct statfs info {};
  return statfs(folder.c_str(), &info) != 0 || holds_in_memory(folder, info)
             ? memory_backed_folder
             : 0;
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
  if (!holds_in_memory(folder, info)) {
    return 0;
  }
  return disk_folder(folder);
}

// A file that nothing else can open: made unnamed where the file system
// can, otherwise named and unlinked before anything is written to it.
// Where O_TMPFILE is unknown (kernels before 3.11 open the folder and fail
// with EISDIR) or unsupported by the file system, the named way is taken;
// any other error, such as a missing folder, is the folder's. A folder
// that refuses the unlink (a FUSE file system that denies deletes) is not
// used: the file, still empty, is closed, and `error` is the unlink's
// errno, with `unlink_refused` set.
int make_unnamed(const std::string &folder, int &error, bool &unlink_refused) {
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
  if (unlink(name.c_str()) != 0) {
    error = errno;
    unlink_refused = true;
    close(descriptor);
    return -1;
  }
  return descriptor;
}

} // namespace

Spill_File::~Spill_File() { release(); }

Spill_File::Spill_File(Spill_File &&other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      discards_(other.discards_), unsynced_(other.unsynced_) {}

Spill_File &Spill_File::operator=(Spill_File &&other) noexcept {
  if (this != &other) {
    release();
    descriptor_ = std::exchange(other.descriptor_, -1);
    discards_ = other.discards_;
    unsynced_ = other.unsynced_;
  }
  return *this;
}

void Spill_File::release() {
  if (descriptor_ >= 0) {
    close(descriptor_);
  }
  descriptor_ = -1;
  discards_ = true;
  unsynced_ = false;
}

// A write past RLIMIT_FSIZE raises SIGXFSZ, whose default ends the process
// without a word; ignored, the write fails with EFBIG, which the run
// reports. The spill file is the only file the programs write, so the
// signal is ignored only once one is made. Where TMPDIR (else /tmp) keeps
// the file's name, /var/tmp is tried, if it is on disk.
int Spill_File::make() {
  release();
  std::string folder;
  int error = temporary_folder(folder);
  if (error != 0) {
    return error;
  }
  std::signal(SIGXFSZ, SIG_IGN);
  bool unlink_refused = false;
  descriptor_ = make_unnamed(folder, error, unlink_refused);
  std::string next;
  if (unlink_refused && disk_folder(next) == 0 && next != folder) {
    unlink_refused = false;
    descriptor_ = make_unnamed(next, error, unlink_refused);
  }
  if (descriptor_ < 0) {
    return error;
  }
  // No read-ahead (will_read instead); advice, so a refusal is no error.
  (void)posix_fadvise(descriptor_, 0, 0, POSIX_FADV_RANDOM);
  return 0;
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

int Spill_File::read(std::uint64_t offset, void *to, std::size_t bytes) const {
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

// A length of 0 would name the rest of the file.
void Spill_File::will_read(std::uint64_t offset, std::uint64_t bytes) const {
  if (bytes == 0) {
    return;
  }
  (void)posix_fadvise(descriptor_, static_cast<off_t>(offset),
                      static_cast<off_t>(bytes), POSIX_FADV_WILLNEED);
}

// Whole pages alone: a hole punched in part of a page has the file system
// zero that part, a write for nothing. A file system that cannot punch
// holes is not asked again: on FUSE or NFS each ask is a round trip.
void Spill_File::discard(std::uint64_t offset, std::uint64_t bytes) {
  constexpr std::uint64_t page = 4096;
  const std::uint64_t first = (offset + page - 1) / page * page;
  const std::uint64_t end = (offset + bytes) / page * page;
  if (!discards_ || first >= end) {
    return;
  }
  if (fallocate(descriptor_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                static_cast<off_t>(first),
                static_cast<off_t>(end - first)) != 0 &&
      (errno == EOPNOTSUPP || errno == ENOSYS)) {
    discards_ = false;
  }
}

} // namespace gap::detail
