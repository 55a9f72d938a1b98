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

// The dashes PowerShell takes as the hyphen that starts a parameter or an
// operator: the hyphen-minus, the en dash, the em dash and the horizontal
// bar.
bool is_powershell_dash(char32_t c) {
  return c == '-' || (c >= 0x2013 && c <= 0x2015);
}

// The printable characters outside ASCII that PowerShell takes as white
// space between arguments: the no-break space and Unicode's other space
// separators. (It does so with U+0085 too, a control, which is escaped.)
bool is_powershell_space(char32_t c) {
  return c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) ||
         c == 0x202f || c == 0x205f || c == 0x3000;
}

// A left-to-right scan over a word of ASCII, in lower case.
class Word_Scan {
public:
  explicit Word_Scan(std::string_view word) : word_(word) {}

  // The letter `k` places ahead, in lower case; '\0' past the end.
  [[nodiscard]] char peek(std::size_t k = 0) const {
    const char c = i_ + k < word_.size() ? word_[i_ + k] : '\0';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  [[nodiscard]] bool done() const { return i_ == word_.size(); }

  void skip(std::size_t count) { i_ += count; }
  // Steps over `c` if it comes next.
  bool take(char c) {
    const bool next = c != '\0' && peek() == c;
    i_ += next ? 1 : 0;
    return next;
  }
  // Steps over the letters of `allowed` that come next; returns how many.
  std::size_t take_all(std::string_view allowed) {
    const std::size_t start = i_;
    while (peek() != '\0' && allowed.find(peek()) != std::string_view::npos) {
      ++i_;
    }
    return i_ - start;
  }
  // Steps over the first of `endings` that comes next, if any does.
  template <std::size_t n>
  void take_one_of(const std::string_view (&endings)[n]) {
    for (const std::string_view ending : endings) {
      std::size_t k = 0;
      while (k < ending.size() && peek(k) == ending[k]) {
        ++k;
      }
      if (k == ending.size()) {
        i_ += k;
        return;
      }
    }
  }

private:
  std::string_view word_;
  std::size_t i_ = 0;
};

// Steps over a number literal's digits: hexadecimal after 0x, binary after
// 0b, else decimal with a fraction and an exponent; returns whether there
// were any.
bool take_number_digits(Word_Scan &scan) {
  static constexpr std::string_view decimal = "0123456789";
  if (scan.peek() == '0' && (scan.peek(1) == 'x' || scan.peek(1) == 'b')) {
    const bool hex = scan.peek(1) == 'x';
    scan.skip(2);
    return scan.take_all(hex ? "0123456789abcdef" : "01") != 0;
  }
  std::size_t mantissa = scan.take_all(decimal);
  if (scan.take('.')) {
    mantissa += scan.take_all(decimal);
  }
  if (mantissa == 0) {
    return false;
  }
  if (scan.take('e')) {
    if (!scan.take('+')) {
      scan.take('-');
    }
    return scan.take_all(decimal) != 0;
  }
  return true;
}

// Whether PowerShell (either version) reads the bare word `word` as a number
// literal: decimal with a fraction and an exponent, hexadecimal or binary, with
// a type suffix and a multiplier, as in 007, .5, 1e3, 0x10, 0b101, 10l, 1kb.
// Such a word is passed as the number's value (7 for 007, 1024 for 1kb), so a
// name that is one is quoted.
bool is_powershell_number(std::string_view word) {
  // The longer of two that start alike comes first.
  static constexpr std::string_view suffixes[] = {"ul", "lu", "uy", "us", "u",
                                                  "y",  "s",  "l",  "n",  "d"};
  static constexpr std::string_view multipliers[] = {"kb", "mb", "gb", "tb",
                                                     "pb"};
  Word_Scan scan(word);
  scan.take('+');
  if (!take_number_digits(scan)) {
    return false;
  }
  scan.take_one_of(suffixes);
  scan.take_one_of(multipliers);
  return scan.done();
}

// A byte that can only follow the first byte of a UTF-8 character.
bool is_continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The length of the 2- to 4-byte UTF-8 character at name[i]; 0 where the bytes
// are not the shortest-form encoding of a scalar value of that length, as for
// an ASCII byte.
std::size_t utf8_length(std::string_view name, std::size_t i) {
  const auto byte = [name, i](std::size_t k) {
    return static_cast<unsigned char>(i + k < name.size() ? name[i + k] : 0);
  };
  const unsigned char lead = byte(0);
  // The second byte's range rules out overlong forms, surrogates and code
  // points beyond U+10FFFF; later bytes are plain continuations.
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

// Characters a terminal may act on or show as nothing, or that break the line
// or reverse the text after them in a viewer that follows Unicode: Unicode's
// controls, format characters, line and paragraph separators, default-ignorable
// code points, bidirectional controls and noncharacters.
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

// The length of the printable unit at name[i]: 1 for a printable ASCII byte,
// the length of a printable UTF-8 character, or 0 for a byte to escape.
std::size_t printable_length(std::string_view name, std::size_t i) {
  const auto c = static_cast<unsigned char>(name[i]);
  if (c < 0x80) {
    return c >= 0x20 && c < 0x7f ? 1 : 0;
  }
  return printable_utf8_length(name, i);
}

// The prefix of `name` that fits max_quoted_name_bytes without splitting a
// character: a cut inside a valid character moves back to its first byte. Bytes
// of no character are kept up to the cut.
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

// The byte as an escape in a shell's $'...' quoting: \n and the like where one
// exists, else three octal digits.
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

// The name within single quotes; each run of bytes to escape closes them for a
// $'...' of its own, and a single quote inside is written '\''.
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

// Appends `prefix`, the `digits` lowest hex digits of `value` in upper case,
// and `suffix`.
void append_hex(std::string &text, std::string_view prefix, char32_t value,
                int digits, std::string_view suffix) {
  static constexpr char hex[] = "0123456789ABCDEF";
  text += prefix;
  for (int k = digits - 1; k >= 0; --k) {
    text += hex[(value >> (4 * k)) & 0xf];
  }
  text += suffix;
}

// Appends the character `c` as a subexpression of a double-quoted string
// that Windows PowerShell 5.1 reads as PowerShell 7 does, $([char]0xXXXX),
// one for each of its UTF-16 code units: a [char] holds one unit, and 5.1
// knows no `u{...}.
void append_char_casts(std::string &text, char32_t c) {
  static constexpr std::string_view prefix = "$([char]0x";
  if (c < 0x10000) {
    append_hex(text, prefix, c, 4, ")");
    return;
  }
  const char32_t above = c - 0x10000;
  append_hex(text, prefix, 0xd800 + (above >> 10), 4, ")");
  append_hex(text, prefix, 0xdc00 + (above & 0x3ff), 4, ")");
}

// The name as a PowerShell double-quoted string: each character to escape as
// append_char_casts writes it, and a backquote before each backquote, dollar
// sign and double quote, which PowerShell would otherwise interpret. A byte of
// no valid character cannot occur in a Windows file name, so it is written
// <0xHH> between the quoted parts, where PowerShell rejects the "<" instead of
// reading some other name.
std::string powershell_escape(std::string_view name) {
  std::string text = "\"";
  bool quoted = true;
  const auto within_quotes = [&text, &quoted](bool within) {
    if (quoted != within) {
      text += '"';
      quoted = within;
    }
  };
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = printable_length(name, i);
    const auto byte = static_cast<unsigned char>(name[i]);
    const std::size_t encoded = byte < 0x80 ? 1 : utf8_length(name, i);
    within_quotes(encoded != 0);
    if (encoded == 0) {
      append_hex(text, "<0x", byte, 2, ">");
      ++i;
      continue;
    }
    if (length == 0) {
      append_char_casts(text, character_at(name, i, encoded));
      i += encoded;
      continue;
    }
    const char32_t c = character_at(name, i, length);
    if (c == '`' || c == '$' || is_powershell_double_quote(c)) {
      text += '`';
    }
    text += name.substr(i, length);
    i += length;
  }
  within_quotes(true);
  text += '"';
  return text;
}

// The name, all printable characters, as a PowerShell single-quoted string,
// each single quote doubled.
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
    plain = plain && (i != 0 || !is_powershell_dash(c)) &&
            (length > 1
                 ? !is_powershell_single_quote(c) &&
                       !is_powershell_double_quote(c) && !is_powershell_space(c)
                 : is_powershell_plain_ascii(static_cast<unsigned char>(c)));
    i += length;
  }
  if (plain && !is_powershell_number(name)) {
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
