// What /proc/self/mountinfo's lines hold, for the Linux sources that read
// them.
#ifndef GAPFIND_PLATFORM_MOUNTINFO_H
#define GAPFIND_PLATFORM_MOUNTINFO_H

#include <cstddef>
#include <string>
#include <string_view>

namespace gap::detail {

// A path as mountinfo writes it, which gives a blank, a tab, a newline and
// a backslash as a backslash and three octal digits. Throws std::bad_alloc.
inline std::string mountinfo_path(std::string_view text) {
  const auto octal = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '7';
  };
  std::string path;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      path += static_cast<char>((text[i + 1] - '0') * 64 +
                                (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
      i += 3;
    } else {
      path += text[i];
    }
  }
  return path;
}

} // namespace gap::detail

#endif
