#include "apps/stdin_name.h"

#include <cerrno>
#include <string_view>

#include "gap/read/token_syntax.h"

namespace gap {
namespace {

// The white space of a value file separates words here too; EOF is none.
bool is_space(int c) {
  return c != EOF && detail::is_space(static_cast<unsigned char>(c));
}

} // namespace

Name_Read read_name(std::FILE *in, std::size_t max_bytes) {
  Name_Read read;
  errno = 0;
  int c = std::getc(in);
  // A partial mark is the start of the word.
  constexpr std::string_view mark = detail::utf8_byte_order_mark;
  std::size_t matched = 0;
  while (matched < mark.size() &&
         c == static_cast<unsigned char>(mark[matched])) {
    ++matched;
    c = std::getc(in);
  }
  if (matched < mark.size()) {
    read.name.assign(mark.substr(0, matched));
  }
  while (read.name.empty() && is_space(c)) {
    c = std::getc(in);
  }
  for (; c != EOF && !is_space(c); c = std::getc(in)) {
    if (read.name.size() == max_bytes) {
      read.status = Name_Read::Status::too_long;
      return read;
    }
    read.name += static_cast<char>(c);
  }
  if (std::ferror(in) != 0) {
    read.status = Name_Read::Status::read_failed;
    read.os_error = errno != 0 ? errno : EIO;
  } else if (!read.name.empty()) {
    read.status = Name_Read::Status::name;
  }
  return read;
}

} // namespace gap
