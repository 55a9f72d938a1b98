#include "apps/error_stream.h"

#include <cstdio>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#endif

namespace gap {

#ifdef _WIN32
namespace detail {
namespace {

// Writes `line` and CRLF as UTF-16 when standard error is a console; returns
// false, having written nothing, when it is not. CRLF is explicit because
// WriteConsoleW bypasses the C stream's text mode.
bool write_console_line(std::string_view line) {
  // The C stream's handle, not GetStdHandle's: freopen may have moved it.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) {
    return false;
  }
  std::wstring text = utf16_from_utf8(line);
  text += L"\r\n";
  DWORD written = 0;
  WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written,
                nullptr);
  return true;
}

} // namespace

std::wstring utf16_from_utf8(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  // No MB_ERR_INVALID_CHARS: with it an invalid byte fails the whole text.
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

} // namespace detail
#endif

void write_error_line(std::string_view line) {
#ifdef _WIN32
  if (detail::write_console_line(line)) {
    return;
  }
#endif
  std::string bytes(line);
  bytes += '\n';
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

} // namespace gap
