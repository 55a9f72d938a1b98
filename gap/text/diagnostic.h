// The text that tells a user what is wrong with a value file.
#ifndef GAPFIND_TEXT_DIAGNOSTIC_H
#define GAPFIND_TEXT_DIAGNOSTIC_H

#include <cstddef>
#include <string>
#include <string_view>

#include "gap/base.h"

namespace gap {

// File names are shown up to this many bytes: a few hundred say which file it
// was, and a name from an untrusted standard input cannot flood the terminal.
inline constexpr std::size_t max_quoted_name_bytes = 256;

// "FILE:LINE: reason" where a token is at fault, else "FILE: reason", with
// FILE as quote_name gives it; the caller puts the program's name in front.
// `error.fault` is not Fault::none.
std::string describe(const Error &error, std::string_view file_name);

// `bytes` in single quotes, with quotes, backslashes, control and non-ASCII
// bytes escaped so that no byte of a file can drive the terminal; "..."
// follows when `truncated`.
std::string quote(std::string_view bytes, bool truncated = false);

// A file name as GNU coreutils show one, so that a message stays one line of
// printable text whatever the name holds and can be pasted back into a shell:
// bare when it holds only letters, digits, "%+,-./:=@_" and valid printable
// non-ASCII UTF-8; otherwise in single
// quotes, or double quotes when that spares escaping a single quote, with
// each control byte, each byte that is not valid UTF-8 and each byte of an
// invisible, line-breaking or bidirectional character or a noncharacter
// written as $'\n' or $'\ooo' outside the quotes. A name longer than
// max_quoted_name_bytes is cut there, or before a character the cut would
// split, always quoted, and "..." follows.
std::string quote_name(std::string_view name);

} // namespace gap

#endif
