// Lines on standard error. A Windows console would show UTF-8 bytes in its
// own code page, so it is written UTF-16.
#ifndef GAPFIND_ERROR_STREAM_H
#define GAPFIND_ERROR_STREAM_H

#include <string>
#include <string_view>

namespace gap {

// Writes the UTF-8 text `line` and a line end to standard error and flushes
// it: to a Windows console as UTF-16, correct in any code page; to a file or
// a pipe as the bytes unchanged.
void write_error_line(std::string_view line);

#ifdef _WIN32
namespace detail {

// `text` (UTF-8, length within int) as UTF-16. Each invalid sequence becomes
// U+FFFD, so a message naming a file whose name is not UTF-8 shows in full.
std::wstring utf16_from_utf8(std::string_view text);

} // namespace detail
#endif

} // namespace gap

#endif
