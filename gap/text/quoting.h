// How a message shows the bytes it names: a token of a value file, or a file
// name in the form the platform's shell reads back.
#ifndef GAPFIND_TEXT_QUOTING_H
#define GAPFIND_TEXT_QUOTING_H

#include <cstddef>
#include <string>
#include <string_view>

namespace gap {

// File names are shown up to this many bytes: a few hundred identify the file,
// and a name from an untrusted standard input cannot flood the terminal.
inline constexpr std::size_t max_quoted_name_bytes = 256;

// `bytes` in single quotes, with quotes, backslashes, control and non-ASCII
// bytes escaped so that no byte of a file can drive the terminal; "..."
// follows when `truncated`.
std::string quote(std::string_view bytes, bool truncated = false);

// How a file name is shown: as a POSIX shell or as PowerShell reads it.
enum class NameQuoting { shell, powershell };

// The platform's own shell's form: PowerShell on Windows.
#ifdef _WIN32
inline constexpr NameQuoting native_name_quoting = NameQuoting::powershell;
#else
inline constexpr NameQuoting native_name_quoting = NameQuoting::shell;
#endif

// A file name as one line of printable text that the shell of `quoting` reads
// back as the same name, whatever the name holds. A name longer than
// max_quoted_name_bytes is cut there, or before a character the cut would
// split, always quoted, and "..." follows.
//
// shell, as GNU coreutils show a name: bare when it holds only letters,
// digits, "%+,-./:=@_" and valid printable non-ASCII UTF-8; otherwise in
// single quotes, or double quotes when that spares escaping a single quote,
// with each control byte, each byte that is not valid UTF-8 and each byte of
// a hidden character (an invisible, line-breaking or bidirectional one, or a
// noncharacter) written as $'\n' or $'\ooo' outside the quotes.
//
// powershell, as PowerShell quotes a literal path: bare when it holds only
// letters, digits, "+-./:=_\\" and valid printable non-ASCII UTF-8 other than
// PowerShell's curly quotes and white space, and neither starts with a dash
// nor is a number literal; otherwise in single quotes, each single quote
// doubled; and where a control or hidden character or a byte that is not
// valid UTF-8 needs escaping, in double quotes as Windows PowerShell 5.1 and
// PowerShell 7 both read them, each such character written $([char]0xXXXX)
// per UTF-16 code unit, and a backquote, dollar sign or double quote with a
// backquote before it; each byte that is not valid UTF-8, which no Windows
// file name holds, is written <0xHH> outside the quotes.
std::string quote_name(std::string_view name,
                       NameQuoting quoting = native_name_quoting);

} // namespace gap

#endif
