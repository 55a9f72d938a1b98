/*
 * Turns an Error into the message a user sees. describe chooses between two sets of reasons by the
 * error's line number: a positive one leads to a reason built around the quoted token, otherwise
 * the reason draws on the system's error code or the value counts.
 */
#include "gap/diagnostic.h"

#include <cstring>

namespace gap {
namespace {

std::string token_reason(const Error &error) {
  const std::string token = quote(error.token, error.token_truncated);
  switch (error.fault) {
  case Fault::count_not_integer:
    return "count " + token + " is not an integer";
  case Fault::count_out_of_range:
    return "count " + token + " is out of range";
  case Fault::count_too_small:
    return "count " + token + " is less than 2";
  case Fault::value_not_integer:
    return token + " is not an integer";
  case Fault::value_out_of_range:
    return token + " is out of range";
  default:
    return {};
  }
}

std::string file_reason(const Error &error) {
  switch (error.fault) {
  case Fault::cannot_open:
    return std::string("cannot open: ") + std::strerror(error.os_error);
  case Fault::read_failed:
    return std::string("read error: ") + std::strerror(error.os_error);
  case Fault::no_count:
    return "missing count";
  case Fault::too_few_values:
    return "expected " + std::to_string(error.expected) + " values, found " +
           std::to_string(error.found);
  case Fault::out_of_memory:
    return "out of memory for " + std::to_string(error.expected) + " values";
  default:
    return "unknown error";
  }
}

} // namespace

std::string describe(const Error &error, std::string_view file_name) {
  // An empty name is shown as '' so that the message does not start with a bare colon.
  std::string text = file_name.empty() ? "''" : std::string(file_name);
  if (error.line > 0) {
    return text + ':' + std::to_string(error.line) + ": " + token_reason(error);
  }
  return text + ": " + file_reason(error);
}

std::string quote(std::string_view bytes, bool truncated) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string text = "'";
  for (const char byte : bytes) {
    // Unsigned, so that byte 0xe9 gives the hex indexes 14 and 9; a negative char would shift to a
    // negative index.
    const auto c = static_cast<unsigned char>(byte);
    // Escaping the backslash too keeps a literal \x0a in the input, shown as \\x0a, distinct from
    // a newline byte, shown as \x0a.
    if (c == '\'' || c == '\\') {
      text += '\\';
      text += byte;
    } else if (c >= 0x20 && c < 0x7f) {
      text += byte;
    } else {
      text += "\\x";
      text += hex[c >> 4];
      text += hex[c & 0xf];
    }
  }
  text += '\'';
  // The dots follow the closing quote, so they cannot be taken for bytes of the token.
  if (truncated) {
    text += "...";
  }
  return text;
}

} // namespace gap
