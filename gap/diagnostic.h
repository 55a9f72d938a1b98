// The text that tells a user what is wrong with a value file.
#ifndef GAPFIND_DIAGNOSTIC_H
#define GAPFIND_DIAGNOSTIC_H

#include <string>
#include <string_view>

#include "gap/gap.h"

namespace gap {

// "FILE:LINE: reason" where a token is at fault, else "FILE: reason"; the
// caller puts the program's name in front. `error.fault` is not Fault::none.
std::string describe(const Error &error, std::string_view file_name);

// `bytes` in single quotes, with quotes, backslashes, control and non-ASCII
// bytes escaped so that no byte of a file can drive the terminal; "..."
// follows when `truncated`.
std::string quote(std::string_view bytes, bool truncated = false);

} // namespace gap

#endif
