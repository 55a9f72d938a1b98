// A real pipe read as the programs read a file, its bytes written into it a
// few at a time from the reading thread, for the tests of reads that get
// less than they asked for.
#ifndef GAPFIND_TESTS_READ_FED_PIPE_H
#define GAPFIND_TESTS_READ_FED_PIPE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include "gap/read/file_source.h"
#include "gap/read/source.h"

// Before each read writes the next 1, 2, ... largest_step bytes in turn
// (then 1 again), so that each read, which gives what has arrived, gets
// just those; once all are written the write end is closed, so the last
// read sees the end. No size is known ahead, as of any pipe.
class Fed_Pipe final : public gap::detail::Byte_Source {
public:
  // Takes the pipe's write end, ends[1], and reads from ends[0].
  Fed_Pipe(std::string_view bytes, const int (&ends)[2],
           std::size_t largest_step)
      : bytes_(bytes), write_end_(ends[1]), largest_step_(largest_step),
        file_("/dev/fd/" + std::to_string(ends[0])) {}
  ~Fed_Pipe() { end_writing(); }
  Fed_Pipe(const Fed_Pipe &) = delete;
  Fed_Pipe &operator=(const Fed_Pipe &) = delete;
  Fed_Pipe(Fed_Pipe &&) = delete;
  Fed_Pipe &operator=(Fed_Pipe &&) = delete;

  Block read(char *into, std::size_t capacity) override {
    if (bytes_.empty()) {
      end_writing();
    } else {
      const std::size_t step = std::min(next_, bytes_.size());
      EXPECT_EQ(::write(write_end_, bytes_.data(), step),
                static_cast<ssize_t>(step));
      bytes_.remove_prefix(step);
      next_ = next_ % largest_step_ + 1;
    }
    return file_.read(into, capacity);
  }
  [[nodiscard]] std::optional<std::uint64_t> size_bound() const override {
    return file_.size_bound();
  }

private:
  void end_writing() {
    if (write_end_ >= 0) {
      ::close(write_end_);
      write_end_ = -1;
    }
  }

  std::string_view bytes_;
  int write_end_;
  std::size_t largest_step_;
  std::size_t next_ = 1;
  gap::detail::File_Source file_;
};

#endif
