// The peers gapfind is compared with (compare.sh): a value file read by a
// hand-written parser over large buffered reads, then sorted by std::sort,
// by an LSD radix sort or by Highway's vqsort, chosen when it is built
// (PEER_SORT), and the minimum gap found by one scan. What a careful user
// writes instead of gapfind, with three sorts that are each fast in their
// own way; no checks beyond what a fair race needs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#if PEER_SORT == 3
#include <hwy/contrib/sort/vqsort.h>
#endif

namespace {

// Reads a count and that many values: fread in blocks of 1 MiB, each token
// parsed by hand. A token never spans more than 12 bytes, so the last 32
// bytes of a block are moved to the next one before they are parsed.
class Reader {
public:
  explicit Reader(std::FILE *file) : file_(file) { refill(); }

  // The next integer token; false at the end of the input.
  bool next(std::int64_t &value) {
    while (true) {
      while (pos_ < len_ && static_cast<unsigned char>(buf_[pos_]) <= ' ') {
        ++pos_;
      }
      if (len_ - pos_ < 32 && !eof_) {
        refill();
        continue;
      }
      if (pos_ == len_) {
        return false;
      }
      break;
    }
    const bool minus = buf_[pos_] == '-';
    pos_ += static_cast<std::size_t>(minus || buf_[pos_] == '+');
    std::int64_t magnitude = 0;
    while (pos_ < len_ && static_cast<unsigned>(buf_[pos_] - '0') < 10) {
      magnitude = magnitude * 10 + (buf_[pos_] - '0');
      ++pos_;
    }
    value = minus ? -magnitude : magnitude;
    return true;
  }

private:
  void refill() {
    std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
    const std::size_t got =
        std::fread(buf_.data() + len_, 1, buf_.size() - len_, file_);
    len_ += got;
    eof_ = got == 0;
  }

  std::FILE *file_;
  std::vector<char> buf_ = std::vector<char>(std::size_t{1} << 20);
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool eof_ = false;
};

#if PEER_SORT == 2
// Least significant byte first, four passes of counting and scattering, on
// the values with their sign bit flipped so that they order as unsigned.
void radix_sort(std::vector<std::int32_t> &values) {
  std::vector<std::uint32_t> keys(values.size());
  std::vector<std::uint32_t> other(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    keys[i] = static_cast<std::uint32_t>(values[i]) ^ 0x80000000U;
  }
  for (int shift = 0; shift < 32; shift += 8) {
    std::size_t starts[257] = {};
    for (const std::uint32_t key : keys) {
      ++starts[((key >> shift) & 0xff) + 1];
    }
    for (std::size_t digit = 0; digit < 256; ++digit) {
      starts[digit + 1] += starts[digit];
    }
    for (const std::uint32_t key : keys) {
      other[starts[(key >> shift) & 0xff]++] = key;
    }
    keys.swap(other);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<std::int32_t>(keys[i] ^ 0x80000000U);
  }
}
#endif

void sort_values(std::vector<std::int32_t> &values) {
#if PEER_SORT == 1
  std::sort(values.begin(), values.end());
#elif PEER_SORT == 2
  radix_sort(values);
#elif PEER_SORT == 3
  hwy::Sorter()(values.data(), values.size(), hwy::SortAscending());
#else
#error "PEER_SORT is 1 (std::sort), 2 (radix sort) or 3 (vqsort)"
#endif
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fputs("usage: PEER FILE\n", stderr);
    return 2;
  }
  std::FILE *const file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  Reader reader(file);
  std::int64_t count = 0;
  if (!reader.next(count) || count < 2) {
    std::fputs("no count of at least 2\n", stderr);
    return 1;
  }
  std::vector<std::int32_t> values(static_cast<std::size_t>(count));
  for (std::int32_t &value : values) {
    std::int64_t read = 0;
    if (!reader.next(read)) {
      std::fputs("too few values\n", stderr);
      return 1;
    }
    value = static_cast<std::int32_t>(read);
  }
  std::fclose(file);
  sort_values(values);
  std::int64_t best = std::int64_t{values[1]} - values[0];
  for (std::size_t i = 2; i < values.size(); ++i) {
    best = std::min(best, std::int64_t{values[i]} - values[i - 1]);
  }
  std::printf("%lld", static_cast<long long>(best));
}
