#include "tests/text/powershell_reader.h"

#include <cstddef>
#include <regex>

#include "tests/text/utf8_of.h"

namespace powershell {
namespace {

// The dashes that start a parameter or an operator.
bool is_dash(char32_t c) { return c == '-' || (c >= 0x2013 && c <= 0x2015); }

bool is_single_quote(char32_t c) {
  return c == '\'' || (c >= 0x2018 && c <= 0x201b);
}

bool is_double_quote(char32_t c) {
  return c == '"' || (c >= 0x201c && c <= 0x201e);
}

// White space between arguments: Unicode's space, line and paragraph
// separators (classes Zs, Zl and Zp), tab, vertical tab, form feed and next
// line; and the line ends, which end the command.
bool is_space(char32_t c) {
  static constexpr std::u32string_view separators =
      U"\u0020\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007"
      U"\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000\t\v\f\u0085\r\n";
  return separators.find(c) != std::u32string_view::npos;
}

// The characters a bare word cannot hold as themselves: each starts some
// other syntax (a block, an expression, a list, a statement's end, a pipe,
// a call, a variable, an escape, a redirection, a comment, a splat).
bool is_special_in_bare_word(char32_t c) {
  return std::u32string_view(U"{}();,|&$`<>#@").find(c) !=
             std::u32string_view::npos ||
         is_single_quote(c) || is_double_quote(c) || is_space(c) || c < 0x20 ||
         (c >= 0x7f && c <= 0x9f);
}

// Whether PowerShell's number scanner takes the whole ASCII word: a decimal,
// hexadecimal or (7 only) binary literal, its type suffix (7 has more) and
// a multiplier. Such a word is passed on as the number.
bool is_number(std::u32string_view word, Version version) {
  std::string ascii;
  for (const char32_t c : word) {
    if (c >= 0x80) {
      return false;
    }
    ascii += static_cast<char>(c);
  }
  static const std::regex number_5_1(
      R"(\+?(0x[0-9a-f]+|([0-9]+\.?[0-9]*|\.[0-9]+)(e[+-]?[0-9]+)?)[ld]?)"
      R"((kb|mb|gb|tb|pb)?)",
      std::regex::icase);
  static const std::regex number_7(
      R"(\+?(0x[0-9a-f]+|0b[01]+|([0-9]+\.?[0-9]*|\.[0-9]+)(e[+-]?[0-9]+)?))"
      R"((ul|lu|uy|us|[uyslnd])?(kb|mb|gb|tb|pb)?)",
      std::regex::icase);
  return std::regex_match(ascii, version == Version::windows_5_1 ? number_5_1
                                                                 : number_7);
}

// The length of the UTF-8 character whose first byte is `lead`; 0 for a
// byte that starts none.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead < 0xc2 || lead >= 0xf5) {
    return 0;
  }
  return lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
}

// The scalar value of the UTF-8 character of `length` bytes at the start of
// `bytes`, or nothing where they are no valid, shortest form of one.
std::optional<char32_t> utf8_character(std::string_view bytes,
                                       std::size_t length) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  char32_t c = length == 1 ? lead : lead & (0x7f >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xc0) != 0x80) {
      return std::nullopt;
    }
    c = (c << 6) | (next & 0x3f);
  }
  static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
    return std::nullopt;
  }
  return c;
}

// The UTF-32 text of valid UTF-8, or nothing.
std::optional<std::u32string> decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_length(static_cast<unsigned char>(text[i]));
    if (length == 0 || i + length > text.size()) {
      return std::nullopt;
    }
    const std::optional<char32_t> c = utf8_character(text.substr(i), length);
    if (!c) {
      return std::nullopt;
    }
    out += *c;
    i += length;
  }
  return out;
}

// The UTF-8 text of UTF-16 `units`, or nothing where a surrogate is
// unpaired.
std::optional<std::string> encode(std::u16string_view units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xdc00 && c <= 0xdfff) {
      return std::nullopt;
    }
    if (c >= 0xd800 && c <= 0xdbff) {
      if (i + 1 == units.size() || units[i + 1] < 0xdc00 ||
          units[i + 1] > 0xdfff) {
        return std::nullopt;
      }
      c = 0x10000 + ((c - 0xd800) << 10) + (units[i + 1] - 0xdc00);
      ++i;
    }
    out += utf8_of(c);
  }
  return out;
}

// Appends the code point `c` as UTF-16.
void append(std::u16string &out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
    return;
  }
  out += static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10));
  out += static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff));
}

// One argument's characters, read from its start to its end.
class Reader {
public:
  Reader(std::u32string text, Version version)
      : text_(std::move(text)), version_(version) {}

  // The argument's string, when it reads as one literal string to the end.
  std::optional<std::u16string> argument() {
    if (text_.empty()) {
      return std::nullopt;
    }
    std::optional<std::u16string> value;
    if (is_single_quote(text_[0])) {
      value = single_quoted();
    } else if (is_double_quote(text_[0])) {
      value = double_quoted();
    } else {
      value = bare_word();
    }
    // After a closing quote, anything more is another argument.
    if (i_ != text_.size()) {
      return std::nullopt;
    }
    return value;
  }

private:
  [[nodiscard]] char32_t at(std::size_t k) const {
    return k < text_.size() ? text_[k] : 0;
  }
  [[nodiscard]] bool more(std::size_t k = 0) const {
    return i_ + k < text_.size();
  }

  // A word with no quotes: a parameter when it starts with a dash, a number
  // when the number scanner takes it all, else its characters as they are.
  std::optional<std::u16string> bare_word() {
    if (is_dash(text_[0]) || is_number(text_, version_)) {
      return std::nullopt;
    }
    std::u16string out;
    for (; more(); ++i_) {
      if (is_special_in_bare_word(text_[i_])) {
        return std::nullopt;
      }
      append(out, text_[i_]);
    }
    return out;
  }

  // Everything up to the closing quote as it is, where two quotes of any
  // kind in a row are the second of them.
  std::optional<std::u16string> single_quoted() {
    std::u16string out;
    for (++i_; more(); ++i_) {
      if (is_single_quote(text_[i_])) {
        if (!more(1) || !is_single_quote(at(i_ + 1))) {
          ++i_;
          return out;
        }
        ++i_;
      }
      append(out, text_[i_]);
    }
    return std::nullopt;
  }

  // As single_quoted, with double quotes, and with a backtick's escapes and
  // $(...) subexpressions read.
  std::optional<std::u16string> double_quoted() {
    std::u16string out;
    for (++i_; more();) {
      const char32_t c = text_[i_];
      if (is_double_quote(c)) {
        if (!more(1) || !is_double_quote(at(i_ + 1))) {
          ++i_;
          return out;
        }
        append(out, at(i_ + 1));
        i_ += 2;
      } else if (c == '`') {
        if (!escape(out)) {
          return std::nullopt;
        }
      } else if (c == '$') {
        if (!subexpression(out)) {
          return std::nullopt;
        }
      } else {
        append(out, c);
        ++i_;
      }
    }
    return std::nullopt;
  }

  // Reads the escape at the backtick at i_ into `out`: the named ones of
  // both versions, `e and `u{X...} of 7 alone, any other character as
  // itself.
  bool escape(std::u16string &out) {
    if (!more(1)) {
      return false;
    }
    const char32_t c = at(i_ + 1);
    i_ += 2;
    static constexpr std::u32string_view named = U"0abfnrtv";
    static constexpr char16_t meaning[] = {0, 7, 8, 12, 10, 13, 9, 11};
    if (const std::size_t k = named.find(c); k != std::u32string_view::npos) {
      out += meaning[k];
    } else if (c == 'e' && version_ == Version::core_7) {
      out += u'\x1b';
    } else if (c == 'u' && version_ == Version::core_7) {
      return unicode_escape(out);
    } else {
      append(out, c);
    }
    return true;
  }

  // PowerShell 7's {X...} after `u: one to six hex digits of a code point.
  bool unicode_escape(std::u16string &out) {
    if (at(i_) != '{') {
      return false;
    }
    std::size_t digits = 0;
    char32_t value = 0;
    for (++i_; more() && hex_digit(at(i_)) >= 0; ++i_, ++digits) {
      value = value * 16 + static_cast<char32_t>(hex_digit(at(i_)));
    }
    if (at(i_) != '}' || digits == 0 || digits > 6 || value > 0x10ffff) {
      return false;
    }
    ++i_;
    append(out, value);
    return true;
  }

  // Reads $([char]0xNNNN) at i_ into `out`: a cast of a number to one
  // UTF-16 unit. Any other $, a variable or another expression, is not a
  // literal name.
  bool subexpression(std::u16string &out) {
    static constexpr std::u32string_view start = U"$([char]0x";
    for (std::size_t k = 0; k < start.size(); ++k) {
      if (lower(at(i_ + k)) != start[k]) {
        return false;
      }
    }
    i_ += start.size();
    char32_t value = 0;
    std::size_t digits = 0;
    for (; hex_digit(at(i_)) >= 0; ++i_, ++digits) {
      value = value * 16 + static_cast<char32_t>(hex_digit(at(i_)));
      if (value > 0xffff) {
        return false; // no [char] holds it: the cast fails
      }
    }
    if (digits == 0 || at(i_) != ')') {
      return false;
    }
    ++i_;
    out += static_cast<char16_t>(value);
    return true;
  }

  static char32_t lower(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
  }
  static int hex_digit(char32_t c) {
    if (c >= '0' && c <= '9') {
      return static_cast<int>(c - '0');
    }
    c = lower(c);
    return c >= 'a' && c <= 'f' ? static_cast<int>(c - 'a' + 10) : -1;
  }

  std::u32string text_;
  Version version_;
  std::size_t i_ = 0;
};

} // namespace

std::optional<std::string> read_argument(std::string_view text,
                                         Version version) {
  std::optional<std::u32string> chars = decode(text);
  if (!chars) {
    return std::nullopt;
  }
  const std::optional<std::u16string> value =
      Reader(std::move(*chars), version).argument();
  if (!value) {
    return std::nullopt;
  }
  return encode(*value);
}

} // namespace powershell
