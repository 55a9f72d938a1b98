// Linux: an O_TMPFILE file, which never has a name, or where the file
// system lacks O_TMPFILE, one made by mkstemp and unlinked at once. Its
// space is reserved with posix_fallocate, which falls back to writing a
// byte a block where the file system has no fallocate, and the mapping
// grows by mremap, so that a reservation that cannot be had is an error
// returned, never a SIGBUS when the sort writes.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "gap/platform/spill_file.h"

namespace gap::detail {
namespace {

// The folder POSIX names for temporary files.
std::string temporary_folder() {
  const char *const folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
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

std::size_t whole_pages(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) & ~(page - 1);
}

// The whole pages of [offset, offset + bytes).
struct Page_Range {
  std::size_t first;
  std::size_t last;
};

Page_Range inner_pages(std::size_t offset, std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return {whole_pages(offset), (offset + bytes) / page * page};
}

} // namespace

Spill_File::~Spill_File() { release(); }

Spill_File::Spill_File(Spill_File &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      reserved_(std::exchange(other.reserved_, 0)),
      descriptor_(std::exchange(other.descriptor_, -1)) {}

Spill_File &Spill_File::operator=(Spill_File &&other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
    reserved_ = std::exchange(other.reserved_, 0);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

void Spill_File::release() {
  if (data_ != nullptr) {
    munmap(data_, mapped_);
  }
  if (descriptor_ >= 0) {
    close(descriptor_);
  }
  data_ = nullptr;
  mapped_ = 0;
  reserved_ = 0;
  descriptor_ = -1;
}

int Spill_File::make() {
  release();
  int error = 0;
  descriptor_ = make_unnamed(temporary_folder(), error);
  return error;
}

bool Spill_File::is_open() const { return descriptor_ >= 0; }

// The mapping runs ahead of the reservation, doubling, so that it moves a
// few times over a run rather than at each reservation; its pages past the
// file's end are never touched.
int Spill_File::reserve(std::size_t bytes) {
  if (bytes <= reserved_) {
    return 0;
  }
  const int error = posix_fallocate(descriptor_, static_cast<off_t>(reserved_),
                                    static_cast<off_t>(bytes - reserved_));
  if (error != 0) {
    return error;
  }
  reserved_ = bytes;
  if (bytes <= mapped_) {
    return 0;
  }
  const std::size_t length = whole_pages(std::max(bytes, 2 * mapped_));
  void *const moved = data_ == nullptr
                          ? mmap(nullptr, length, PROT_READ | PROT_WRITE,
                                 MAP_SHARED, descriptor_, 0)
                          : mremap(data_, mapped_, length, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) {
    return errno;
  }
  data_ = static_cast<char *>(moved);
  mapped_ = length;
  return 0;
}

// Zeroing a range converts its blocks to unwritten ones, keeping them, and
// drops its pages, dirty or not, without writing them: a later write
// fault reads nothing from the disk. Where the file system cannot, the
// pages stay as they are.
void Spill_File::discard(std::size_t offset, std::size_t bytes) const {
  const Page_Range pages = inner_pages(offset, bytes);
  if (pages.first < pages.last) {
    fallocate(descriptor_, FALLOC_FL_ZERO_RANGE | FALLOC_FL_KEEP_SIZE,
              static_cast<off_t>(pages.first),
              static_cast<off_t>(pages.last - pages.first));
  }
}

// Sequential advice reads further ahead and lets reclaim take the pages
// behind first; over the whole run it would also drop the pages of the
// calls memory holds, which are read again.
void Spill_File::stream(std::size_t offset, std::size_t bytes, bool once) {
  const Page_Range pages = inner_pages(offset, bytes);
  if (pages.first < pages.last) {
    madvise(data_ + pages.first, pages.last - pages.first,
            once ? MADV_SEQUENTIAL : MADV_NORMAL);
  }
}

// Only starts the writes: the sort goes on while they run.
void Spill_File::write_back(std::size_t offset, std::size_t bytes) const {
  sync_file_range(descriptor_, static_cast<off_t>(offset),
                  static_cast<off_t>(bytes), SYNC_FILE_RANGE_WRITE);
}

// Inside the system, a copy faults no page into the mapping, and writes
// whole pages without reading what they held.
std::size_t Spill_File::copy(std::size_t from, std::size_t to,
                             std::size_t bytes) const {
  auto in = static_cast<off_t>(from);
  auto out = static_cast<off_t>(to);
  std::size_t copied = 0;
  while (copied < bytes) {
    const ssize_t step =
        copy_file_range(descriptor_, &in, descriptor_, &out, bytes - copied, 0);
    if (step <= 0) {
      break;
    }
    copied += static_cast<std::size_t>(step);
  }
  return copied;
}

} // namespace gap::detail
