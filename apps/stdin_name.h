// The value file's name as gapfind_stdin reads it: the first word on
// standard input.
#ifndef GAPFIND_STDIN_NAME_H
#define GAPFIND_STDIN_NAME_H

#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>

namespace gap {

// The longest name the system can open, in bytes. Linux's PATH_MAX counts
// the terminating NUL. Windows allows 32767 UTF-16 units, and UTF-8 takes at
// most 3 bytes a unit (4 bytes for the 2 units of a non-BMP character), so a
// longer word cannot name a file.
#ifdef _WIN32
inline constexpr std::size_t max_name_bytes = std::size_t{3} * 32767;
#elif defined(PATH_MAX)
inline constexpr std::size_t max_name_bytes = PATH_MAX - 1;
#else
inline constexpr std::size_t max_name_bytes = 4095;
#endif

struct Name_Read {
  enum class Status : unsigned char {
    name,        // `name` holds the word
    no_name,     // the input ended before any word
    too_long,    // the word runs on past max_bytes
    read_failed, // reading failed (os_error says why)
  };
  Status status = Status::no_name;
  std::string name;
  int os_error = 0;
};

// Reads the first word of `in`: skips a UTF-8 byte-order mark at the very
// start, then white space (space, tab, line feed, vertical tab, form feed,
// carriage return), and takes the bytes up to the next white space or the
// end of input. Reads no further than the white space after the word, and
// no more than max_bytes + 1 bytes of it. Throws std::bad_alloc if the word
// cannot be stored.
Name_Read read_name(std::FILE *in, std::size_t max_bytes = max_name_bytes);

} // namespace gap

#endif
