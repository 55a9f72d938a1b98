#include "gap/text/quoting.h"

#include <algorithm>
#include <iterator>

#include "gap/text/hidden_characters.h"

namespace gap {
namespace {

// An ASCII letter or digit.
bool is_alphanumeric(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

// Bytes that no POSIX shell treats specially and no terminal acts on.
bool is_shell_plain_ascii(unsigned char c) {
  return is_alphanumeric(c) ||
         std::string_view("%+,-./:=@_").find(static_cast<char>(c)) !=
             std::string_view::npos;
}

// Bytes that PowerShell reads as part of a bare path: a backslash and a
// drive's colon are ordinary characters there.
bool is_powershell_plain_ascii(unsigned char c) {
  return is_alphanumeric(c) ||
         std::string_view("+-./:=_\\").find(static_cast<char>(c)) !=
             std::string_view::npos;
}

// PowerShell reads the curly quotes as the straight ones: U+2018 to U+201B
// as a single quote, U+201C to U+201E as a double quote.
bool is_powershell_single_quote(char32_t c) {
  return c == '\'' || (c >= 0x2018 && c <= 0x201b);
}
bool is_powershell_double_quote(char32_t c) {
  return c == '"' || (c >= 0x201c && c <= 0x201e);
}

// A byte that can only follow the first byte of a UTF-8 character.
bool is_continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The length of the UTF-8 character of two to four bytes at name[i]; 0 when
// the bytes there are not a valid, shortest-form encoding of a scalar value
// of that many bytes, as for an ASCII byte.
std::size_t utf8_length(std::string_view name, std::size_t i) {
  const auto byte = [name, i](std::size_t k) {
    return static_cast<unsigned char>(i + k < name.size() ? name[i + k] : 0);
  };
  const unsigned char lead = byte(0);
  // The second byte's range is what rules out overlong forms, surrogates and
  // code points beyond U+10FFFF; later bytes are plain continuations.
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  std::size_t length = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    low = lead == 0xe0 ? 0xa0 : 0x80;
    high = lead == 0xed ? 0x9f : 0xbf;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    low = lead == 0xf0 ? 0x90 : 0x80;
    high = lead == 0xf4 ? 0x8f : 0xbf;
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t k = 2; k < length; ++k) {
    if (!is_continuation(byte(k))) {
      return 0;
    }
  }
  return length;
}

// The scalar value of the valid UTF-8 character name[i, i + length).
char32_t code_point(std::string_view name, std::size_t i, std::size_t length) {
  static constexpr unsigned char lead_bits[] = {0, 0, 0x1f, 0x0f, 0x07};
  char32_t value = static_cast<unsigned char>(name[i]) & lead_bits[length];
  for (std::size_t k = 1; k < length; ++k) {
    value = (value << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3f);
  }
  return value;
}

// Characters that a terminal may act on or shows as nothing, or that break
// the line or turn the text after them around in a viewer that follows
// Unicode: Unicode's controls, format characters, line and paragraph
// separators, default-ignorable code points, bidirectional controls and
// noncharacters.
bool is_hidden(char32_t c) {
  const auto *const end = std::end(detail::hidden_characters);
  // The first run that ends at c or after it.
  const auto *const run = std::lower_bound(
      std::begin(detail::hidden_characters), end, c,
      [](const detail::CodePointRun &r, char32_t v) { return r.last < v; });
  return run != end && run->first <= c;
}

// The length of the printable UTF-8 character at name[i], whose first byte
// is not ASCII; 0 when it is not valid UTF-8 or is hidden.
std::size_t printable_utf8_length(std::string_view name, std::size_t i) {
  const std::size_t length = utf8_length(name, i);
  if (length == 0 || is_hidden(code_point(name, i, length))) {
    return 0;
  }
  return length;
}

// How long the printable unit at name[i] is: 1 for a printable ASCII byte,
// the length of a printable UTF-8 character, or 0 for a byte to escape.
std::size_t printable_length(std::string_view name, std::size_t i) {
  const auto c = static_cast<unsigned char>(name[i]);
  if (c < 0x80) {
    return c >= 0x20 && c < 0x7f ? 1 : 0;
  }
  return printable_utf8_length(name, i);
}

// The start of `name` that fits max_quoted_name_bytes, not splitting a
// character: the cut moves back to the first byte of a valid character that
// it would split. Bytes that belong to no character are kept up to the cut.
std::string_view cut_name(std::string_view name) {
  const std::size_t end = max_quoted_name_bytes;
  // A character is at most 4 bytes, so one that is split starts at most 3
  // bytes before the cut.
  for (std::size_t start = end - 1; start + 3 >= end; --start) {
    if (!is_continuation(static_cast<unsigned char>(name[start]))) {
      const bool split = start + utf8_length(name, start) > end;
      return name.substr(0, split ? start : end);
    }
  }
  return name.substr(0, end);
}

// The byte as an escape of a shell's $'...' quoting: \n and its kind where
// there is one, else three octal digits.
void append_escape(std::string &text, unsigned char c) {
  static constexpr char named[] = "abtnvfr"; // \a (7) to \r (13)
  text += '\\';
  if (c >= '\a' && c <= '\r') {
    text += named[c - '\a'];
    return;
  }
  text += static_cast<char>('0' + (c >> 6));
  text += static_cast<char>('0' + ((c >> 3) & 7));
  text += static_cast<char>('0' + (c & 7));
}

// The name within single quotes; each run of bytes to escape leaves them for
// a $'...' of its own, and a single quote inside is written '\''.
std::string shell_escape(std::string_view name) {
  std::string text = "'";
  bool escaping = false;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = printable_length(name, i);
    if (length == 0) {
      text += escaping ? "" : "'$'";
      escaping = true;
      append_escape(text, static_cast<unsigned char>(name[i]));
      ++i;
      continue;
    }
    text += escaping ? "''" : "";
    escaping = false;
    text +=
        name[i] == '\'' ? std::string_view("'\\''") : name.substr(i, length);
    i += length;
  }
  text += '\'';
  return text;
}

// The character of the printable unit name[i, i + length).
char32_t character_at(std::string_view name, std::size_t i,
                      std::size_t length) {
  return length == 1 ? static_cast<unsigned char>(name[i])
                     : code_point(name, i, length);
}

// Appends `prefix`, `value` in upper-case hex of at least `digits` digits,
// and "}".
void append_hex(std::string &text, std::string_view prefix, char32_t value,
                int digits) {
  static constexpr char hex[] = "0123456789ABCDEF";
  text += prefix;
  int shown = digits;
  while (shown < 8 && (value >> (4 * shown)) != 0) {
    ++shown;
  }
  for (int k = shown - 1; k >= 0; --k) {
    text += hex[(value >> (4 * k)) & 0xf];
  }
  text += '}';
}

// The name as a double-quoted string of PowerShell 7: a character to escape
// as `u{XXXX}, a byte of no valid character as `x{HH}, and each backquote,
// dollar sign and double quote, which PowerShell would read otherwise, with
// a backquote before it.
std::string powershell_escape(std::string_view name) {
  std::string text = "\"";
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = printable_length(name, i);
    if (length != 0) {
      const char32_t c = character_at(name, i, length);
      if (c == '`' || c == '$' || is_powershell_double_quote(c)) {
        text += '`';
      }
      text += name.substr(i, length);
      i += length;
      continue;
    }
    const auto byte = static_cast<unsigned char>(name[i]);
    const std::size_t encoded = byte < 0x80 ? 1 : utf8_length(name, i);
    if (encoded == 0) {
      append_hex(text, "`x{", byte, 2);
      ++i;
      continue;
    }
    append_hex(text, "`u{", character_at(name, i, encoded), 4);
    i += encoded;
  }
  text += '"';
  return text;
}

// The name of printable characters as a single-quoted string of PowerShell,
// where a single quote is written twice.
std::string powershell_single_quote(std::string_view name) {
  std::string text = "'";
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = printable_length(name, i);
    const std::string_view unit = name.substr(i, length);
    text += unit;
    if (is_powershell_single_quote(character_at(name, i, length))) {
      text += unit;
    }
    i += length;
  }
  text += '\'';
  return text;
}

// quote_name's shell form of `name`, which is `cut` short.
std::string shell_quote_name(std::string_view name, bool cut) {
  bool plain = !name.empty() && !cut;
  bool printable = true;
  bool single_quote = false;
  // Within double quotes a shell still expands these.
  bool fits_double_quotes = true;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const std::size_t length = printable_length(name, i);
    printable = printable && length != 0;
    plain = plain && (length > 1 || (length == 1 && is_shell_plain_ascii(c)));
    single_quote = single_quote || c == '\'';
    fits_double_quotes =
        fits_double_quotes &&
        std::string_view("\"$`\\!").find(name[i]) == std::string_view::npos;
    i += length == 0 ? 1 : length;
  }
  if (plain) {
    return std::string(name);
  }
  if (printable && single_quote && fits_double_quotes) {
    return '"' + std::string(name) + '"';
  }
  return shell_escape(name);
}

// quote_name's PowerShell form of `name`, which is `cut` short.
std::string powershell_quote_name(std::string_view name, bool cut) {
  bool plain = !name.empty() && !cut;
  bool printable = true;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = printable_length(name, i);
    printable = printable && length != 0;
    if (length == 0) {
      plain = false;
      ++i;
      continue;
    }
    const char32_t c = character_at(name, i, length);
    plain =
        plain &&
        (length > 1
             ? !is_powershell_single_quote(c) && !is_powershell_double_quote(c)
             : is_powershell_plain_ascii(static_cast<unsigned char>(c)));
    i += length;
  }
  if (plain) {
    return std::string(name);
  }
  return printable ? powershell_single_quote(name) : powershell_escape(name);
}

} // namespace

std::string quote(std::string_view bytes, bool truncated) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string text = "'";
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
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
  if (truncated) {
    text += "...";
  }
  return text;
}

std::string quote_name(std::string_view name, NameQuoting quoting) {
  const bool cut = name.size() > max_quoted_name_bytes;
  if (cut) {
    name = cut_name(name);
  }
  std::string text = quoting == NameQuoting::powershell
                         ? powershell_quote_name(name, cut)
                         : shell_quote_name(name, cut);
  if (cut) {
    text += "...";
  }
  return text;
}

} // namespace gap
