// The conversion that lets a Windows console show a UTF-8 message as written.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "apps/error_stream.h"

namespace {

using gap::detail::utf16_from_utf8;

struct Row {
  std::string_view utf8;
  std::wstring_view utf16;
};

TEST(ErrorStream, ConvertsUtf8NamesToUtf16) {
  const std::vector<Row> table = {
      {"", L""},
      {"gapfind: values.txt: missing count",
       L"gapfind: values.txt: missing count"},
      {"donn\xc3\xa9"
       "es.txt",
       L"donn\u00e9es.txt"},
      {"\xe6\x95\xb0\xe6\x8d\xae.txt", L"\u6570\u636e.txt"},
      {"\xce\xb4\xce\xb5\xce\xb4\xce\xbf\xce\xbc\xce\xad\xce\xbd\xce\xb1",
       L"\u03b4\u03b5\u03b4\u03bf\u03bc\u03ad\u03bd\u03b1"},
      // Outside the Basic Multilingual Plane: a surrogate pair.
      {"values-\xf0\x9f\x8e\xb2.txt", L"values-\xd83c\xdfb2.txt"},
  };
  for (const Row &row : table) {
    EXPECT_EQ(utf16_from_utf8(row.utf8), row.utf16) << row.utf8;
  }
}

// A name that is not UTF-8 still reaches the console in full: each bad byte
// shows as U+FFFD and the text around it is kept.
TEST(ErrorStream, ReplacesInvalidBytesAndKeepsTheRest) {
  const std::vector<Row> table = {
      {"a\x80z", L"a\ufffdz"},
      {"a\xffz", L"a\ufffdz"},
      {"caf\xe9.txt: cannot open", L"caf\ufffd.txt: cannot open"},
  };
  for (const Row &row : table) {
    EXPECT_EQ(utf16_from_utf8(row.utf8), row.utf16) << row.utf8;
  }
}

} // namespace
