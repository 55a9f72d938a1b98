// A value file opened by name, read straight into the reader's blocks.
#ifndef GAPFIND_READ_FILE_SOURCE_H
#define GAPFIND_READ_FILE_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gap/read/source.h"

namespace gap::detail {

class File_Source final : public Byte_Source {
public:
  // Opens `path`, unchanged, for reading as a text file: on Windows, where
  // text files end at a Ctrl-Z byte, the bytes read stop there.
  explicit File_Source(const std::string &path);
  ~File_Source();
  File_Source(const File_Source &) = delete;
  File_Source &operator=(const File_Source &) = delete;
  File_Source(File_Source &&) = delete;
  File_Source &operator=(File_Source &&) = delete;

  // errno of a failed open; 0 when the file is open.
  [[nodiscard]] int open_error() const { return open_error_; }

  // One read(2) of the descriptor: a pipe, FIFO or terminal returns what has
  // arrived, so values are parsed as they come.
  Block read(char *into, std::size_t capacity) override;
  [[nodiscard]] std::optional<std::uint64_t> size_bound() const override {
    return size_bound_;
  }

  void close();

private:
  Block end_at_ctrl_z(std::string_view bytes);

  int descriptor_ = -1;
  int open_error_ = 0;
  bool ends_at_ctrl_z_ = false; // on Windows, but not on the console
  bool at_end_ = false;         // a Ctrl-Z has ended the file
  std::optional<std::uint64_t> size_bound_;
};

} // namespace gap::detail

#endif
