/*
 * Runs the program named by SWT_CLI_PATH as a child process, with its standard output and error
 * sent to two files in a fresh temporary folder, and returns its exit status with both texts. On
 * Windows the arguments are quoted into one command line and the process is created suspended;
 * elsewhere the forked child waits on a pipe for one byte from the parent. Either way the optional
 * callback gets the child's id before the program starts.
 */
#include "CliRunner.h"

#include <filesystem>

#include "support/TempDir.h"

#ifdef _WIN32
#include <windows.h>

#include "util/Encoding.h"
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace swt::testing {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32

// One argument of a command line as the C runtime and CommandLineToArgvW split it again:
// backslashes count only before a quote.
std::wstring QuoteArgument(const std::wstring& arg) {
  // Passed as it is only when non-empty and free of blanks and quotes; an empty argument becomes a
  // pair of quotes so it is not lost.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled plus one to escape it, so one backslash then a quote
    // gives three backslashes then the quote; backslashes elsewhere stay as they were.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Trailing backslashes are doubled so the closing quote is not escaped.
  quoted.append(2 * backslashes, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

HANDLE InheritableFile(const fs::path& p) {
  // Inheritable handles, which the child receives because CreateProcessW is called with
  // bInheritHandles TRUE.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The C runtime writes text mode: the tests compare lines as they are on every system.
std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

int Execute(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
            const std::function<void(int pid)>& beforeStart) {
  const std::wstring exe = WideFromUtf8(SWT_CLI_PATH);
  std::wstring commandLine = QuoteArgument(exe);
  for (const std::string& a : args) commandLine += L" " + QuoteArgument(WideFromUtf8(a));
  HANDLE outFile = InheritableFile(out), errFile = InheritableFile(err);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = INVALID_HANDLE_VALUE;
  si.hStdOutput = outFile;
  si.hStdError = errFile;
  PROCESS_INFORMATION pi{};
  // Created suspended: the process exists, with its id, before the command starts in it.
  const BOOL started = outFile != INVALID_HANDLE_VALUE && errFile != INVALID_HANDLE_VALUE &&
                       CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                      nullptr, nullptr, &si, &pi);
  if (outFile != INVALID_HANDLE_VALUE) CloseHandle(outFile);
  if (errFile != INVALID_HANDLE_VALUE) CloseHandle(errFile);
  if (!started) return -1;
  if (beforeStart) beforeStart(static_cast<int>(pi.dwProcessId));
  ResumeThread(pi.hThread);
  int status = -1;
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(pi.hProcess, &code)) status = static_cast<int>(code);
  } else {
    // On timeout the process is terminated and waited for, and status stays -1.
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return status;
}

#else

int Execute(const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
            const std::function<void(int pid)>& beforeStart) {
  int go[2];
  if (::pipe(go) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(go[1]);
    char c;
    // If the parent closes the pipe without writing, read gets no byte and the child exits 127
    // without running the program.
    if (::read(go[0], &c, 1) != 1) _exit(127);
    ::alarm(60);
    if (!std::freopen(out.c_str(), "wb", stdout) || !std::freopen(err.c_str(), "wb", stderr)) _exit(127);
    std::vector<char*> argv;
    std::string exe = SWT_CLI_PATH;
    argv.push_back(exe.data());
    // execv needs non-const char pointers, so the strings are copied.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    _exit(127);
  }
  ::close(go[0]);
  if (beforeStart) beforeStart(static_cast<int>(pid));
  const char c = 'g';
  // If the byte cannot be sent the child would wait for ever, so it is killed.
  if (::write(go[1], &c, 1) != 1) ::kill(pid, SIGKILL);
  ::close(go[1]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

#endif

}  // namespace

CliRun RunCli(const std::vector<std::string>& args) { return RunCli(args, nullptr); }

CliRun RunCli(const std::vector<std::string>& args, const std::function<void(int pid)>& beforeStart) {
  const TempDir dir("cli");
  const fs::path out = dir / "out.txt", err = dir / "err.txt";
  CliRun run;
  run.status = Execute(args, out, err, beforeStart);
  run.out = ReadText(out);
  run.err = ReadText(err);
#ifdef _WIN32
  run.out = WithoutCarriageReturns(run.out);
  run.err = WithoutCarriageReturns(run.err);
#endif
  return run;
}

}  // namespace swt::testing
