/*
 * Turns a system error code into UTF-8 text: FormatMessageW on Windows, the standard system
 * category elsewhere.
 */
#include "util/SystemError.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "util/Encoding.h"
#endif

namespace swt {

std::string SystemErrorText(long code) {
#ifdef _WIN32
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // n counts wide characters; when the system has no text, the code itself is shown, as "error 5".
  std::wstring w = n ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  if (text) LocalFree(text);
  while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L'.' || w.back() == L' ')) w.pop_back();
  return Utf8FromWide(w);
#else
  return std::system_category().message(static_cast<int>(code));
#endif
}

}  // namespace swt
