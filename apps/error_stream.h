// Standard error as its reader sees it: in a Windows console the bytes of a
// UTF-8 message would show as the console's code page reads them.
#ifndef GAPFIND_ERROR_STREAM_H
#define GAPFIND_ERROR_STREAM_H

#include <string>
#include <string_view>

namespace gap {

// Writes the UTF-8 text `line` and a line end to standard error and flushes
// it. A Windows console is given the text as UTF-16, so that every name
// reads right whatever its code page; a file or a pipe is given the bytes
// unchanged.
void write_error_line(std::string_view line);

#ifdef _WIN32
namespace detail {

// The UTF-16 text of the UTF-8 bytes `text`, of any length that fits an int.
// Each invalid sequence becomes U+FFFD, so that a message naming a file whose
// name is not UTF-8 still shows in full.
std::wstring utf16_from_utf8(std::string_view text);

} // namespace detail
#endif

} // namespace gap

#endif
