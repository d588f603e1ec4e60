#include "update/ProgramStart.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "util/Files.h"
#include "util/SystemError.h"
#include "util/Text.h"

#ifdef _WIN32
#include <windows.h>

#include "util/Encoding.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace swt {

fs::path DownloadToolPath(const fs::path& exeDir) {
#ifdef _WIN32
  return exeDir / "Skiff_Loader.exe";
#else
  return exeDir / "Skiff_Loader";
#endif
}

ProgramWait Start_Program(IProgramStarter& starter, const fs::path& program, const std::string& parameters,
                          bool hidden, const fs::path& workingDir, const WaitHooks& hooks,
                          std::chrono::milliseconds limit) {
  if (!starter.Start(program, parameters, hidden, workingDir)) return ProgramWait::NotStarted;
  if (!Wait_Until([&starter] { return !starter.Running(); }, limit, hooks)) return ProgramWait::TimeUp;
  return ProgramWait::Ended;
}

#ifdef _WIN32

ProcessStarter::~ProcessStarter() {
  if (lastHandle_) CloseHandle(static_cast<HANDLE>(lastHandle_));
}

void ProcessStarter::ReapFinished() {}

bool ProcessStarter::Start(const fs::path& program, const std::string& parameters, bool hidden,
                           const fs::path& workingDir) {
  if (lastHandle_) {
    CloseHandle(static_cast<HANDLE>(lastHandle_));
    lastHandle_ = nullptr;
  }
  // The program is named by its path, never looked up along PATH; the parameters follow it on the
  // command line as they stand.
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  if (!parameters.empty()) commandLine += L" " + WideFromUtf8(parameters);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = hidden ? SW_HIDE : SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  const std::wstring dir = workingDir.wstring();
  lastError_.clear();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      dir.empty() ? nullptr : dir.c_str(), &si, &pi)) {
    // Some texts carry the program as an insert ("%1 is not a valid Win32 application").
    const std::string reason = ReplaceAllIgnoreCase(SystemErrorText(static_cast<long>(GetLastError())), "%1",
                                                    PathText(program));
    std::error_code ec;
    lastError_ = dir.empty() || fs::is_directory(workingDir, ec)
                     ? reason
                     : "its working folder " + PathText(workingDir) + " cannot be entered: " + reason;
    return false;
  }
  CloseHandle(pi.hThread);
  lastHandle_ = pi.hProcess;
  lastPid_ = static_cast<long>(pi.dwProcessId);
  return true;
}

bool ProcessStarter::Running() {
  return lastHandle_ && WaitForSingleObject(static_cast<HANDLE>(lastHandle_), 0) == WAIT_TIMEOUT;
}

#else

ProcessStarter::~ProcessStarter() {
  // Children still running are left alone; the system collects them when this program ends.
  ReapFinished();
}

void ProcessStarter::ReapFinished() {
  unreaped_.erase(std::remove_if(unreaped_.begin(), unreaped_.end(),
                                 [](long pid) {
                                   int status = 0;
                                   return ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG) != 0;
                                 }),
                  unreaped_.end());
}

bool ProcessStarter::Start(const fs::path& program, const std::string& parameters, bool /*hidden*/,
                           const fs::path& workingDir) {
  if (lastRunning_) unreaped_.push_back(lastPid_);
  lastRunning_ = false;
  lastError_.clear();
  ReapFinished();

  // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
  const std::string path = program.string();
  const std::string dir = workingDir.string();
  std::vector<std::string> args{path};
  for (auto& word : Split(parameters, ' ')) {
    if (!word.empty()) args.push_back(word);
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child reports a failed chdir or exec through this pipe (which step, then errno); a
  // successful exec closes it.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    lastError_ = std::system_category().message(errno);
    return false;
  }

  const pid_t pid = ::fork();
  if (pid < 0) {
    lastError_ = std::system_category().message(errno);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(pipeFds[0]);
    // Its own process group: an interrupt meant for this program does not stop a download.
    ::setpgid(0, 0);
    int failure[2] = {0, 0};  // 0 the folder, 1 the program; errno
    if (dir.empty() || ::chdir(dir.c_str()) == 0) {
      ::execv(path.c_str(), argv.data());
      failure[0] = 1;
    }
    failure[1] = errno;
    ssize_t ignored = ::write(pipeFds[1], failure, sizeof failure);
    (void)ignored;
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  int childFailure[2] = {0, 0};
  ssize_t n;
  do {
    n = ::read(pipeFds[0], childFailure, sizeof childFailure);
  } while (n < 0 && errno == EINTR);
  ::close(pipeFds[0]);
  if (n > 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string reason = std::system_category().message(childFailure[1]);
    lastError_ = childFailure[0] == 0 ? "its working folder " + dir + " cannot be entered: " + reason : reason;
    return false;
  }
  lastPid_ = static_cast<long>(pid);
  lastRunning_ = true;
  return true;
}

bool ProcessStarter::Running() {
  if (!lastRunning_) return false;
  int status = 0;
  const pid_t r = ::waitpid(static_cast<pid_t>(lastPid_), &status, WNOHANG);
  if (r == 0) return true;
  if (r < 0 && errno == EINTR) return true;
  lastRunning_ = false;
  return false;
}

#endif

}  // namespace swt
