// What PowerShell makes of a command argument as a user types or pastes it:
// the tests read each name a message shows back through it. No PowerShell
// runs on the machines that build this, so the rules are PowerShell's
// documented ones for a bare word, a single-quoted and a double-quoted
// string, backtick escapes and a $([char]0xNNNN) subexpression, in
// Windows PowerShell 5.1 and in PowerShell 7, which differ in the escapes
// they know.
#ifndef GAPFIND_TESTS_TEXT_POWERSHELL_READER_H
#define GAPFIND_TESTS_TEXT_POWERSHELL_READER_H

#include <optional>
#include <string>
#include <string_view>

namespace powershell {

enum class Version { windows_5_1, core_7 };

// The string, as UTF-8, that PowerShell `version` reads the UTF-8 text
// `text` as, typed as one argument of a command. Nothing when it is not
// exactly one argument that reads as a literal string: several arguments, a
// parameter, a number, a variable or any other expression, a redirection, a
// syntax error, or a string with an unpaired UTF-16 surrogate. Where
// PowerShell would accept something this reader does not know, it says
// nothing too: a name it reads back is one PowerShell reads back.
std::optional<std::string> read_argument(std::string_view text,
                                         Version version);

} // namespace powershell

#endif
