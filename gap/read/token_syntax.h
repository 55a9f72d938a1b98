// The token syntax of a value file: tokens are separated by white space; an
// integer is an optional sign and decimal digits, within 32 bits. Every
// value-file reader uses these, and gapfind_stdin ends a name at the same white
// space.
#ifndef GAPFIND_READ_TOKEN_SYNTAX_H
#define GAPFIND_READ_TOKEN_SYNTAX_H

#include <cstdint>

namespace gap::detail {

// Space, tab, line feed, vertical tab, form feed and carriage return.
inline bool is_space(unsigned char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

// Whether the byte opening a token is a sign, and whether it is a minus.
inline bool is_sign(char c) { return c == '+' || c == '-'; }
inline bool is_minus(char c) { return c == '-'; }

// The largest magnitudes of a 32-bit value, without and with a minus sign.
inline constexpr std::uint64_t largest_positive = 2147483647;
inline constexpr std::uint64_t largest_negative = 2147483648;

} // namespace gap::detail

#endif
