// A stand-in for the download tool in the tests of the Windows program start. It records in
// ran.txt, in its working folder, that it ran: the folder (UTF-8), its arguments, and whether the
// tool's parameter file is beside it; with the arguments "sleep MS" it runs that long first. It
// ends with exit code 3, which the caller must not take for a failure.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const std::wstring& w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t folder[MAX_PATH * 4];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, folder);
  std::string record = "ran in " + Utf8(std::wstring(folder, length)) + "\n";
  record += "arguments:";
  for (int i = 1; i < argc; ++i) record += " [" + Utf8(argv[i]) + "]";
  record += "\n";
  if (GetFileAttributesW(L"Skiff_Loader.xml") != INVALID_FILE_ATTRIBUTES) record += "found\n";
  if (argc == 3 && std::wcscmp(argv[1], L"sleep") == 0) Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  record += "done\n";
  // Written at the end only: a caller that sees the file saw the whole run.
  std::FILE* out = _wfopen(L"ran.txt", L"wb");
  if (!out) return 1;
  std::fwrite(record.data(), 1, record.size(), out);
  std::fclose(out);
  return 3;
}
