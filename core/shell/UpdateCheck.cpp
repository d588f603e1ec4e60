/*
 * Decides whether the version service's answer names a newer version, runs one time-limited wait
 * for that answer, and decides what the automatic check's timer does when the options change.
 */
#include "shell/UpdateCheck.h"

#include "util/Text.h"

namespace swt {

int Conv_Version(std::string_view v) {
  const size_t blank = v.find(' ');
  const std::string s = Trim(blank == std::string_view::npos ? v : v.substr(blank + 1));
  if (s.size() < 5) return -1;
  int value = 0;
  // Example: "VER. 1.002" leaves "1.002", whose digits 1, 0, 0, 2 give 1002; the character at
  // position 1 is never checked.
  for (size_t at : {0, 2, 3, 4}) {
    const char c = s[at];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool Is_Newer_Version(std::string_view answer, std::string_view mine) {
  const std::string a = UpperAscii(Trim(answer));
  if (a.empty() || a == "VER. 0.000") return false;
  const int own = Conv_Version(mine);
  // Trimming first matters: with a leading blank, that blank would be taken as the separator and
  // "VER. 1.002" read as a whole, giving -1.
  const int theirs = Conv_Version(Trim(answer));
  if (own == -1 || theirs == -1) return false;
  return theirs > own;
}

bool Check_Version(IVersionRequest& request, const WaitHooks& hooks, std::chrono::milliseconds limit) {
  request.Start();
  if (!Wait_Until([&request] { return request.Finished(); }, limit, hooks)) {
    // A request still running when the wait gives up is aborted, so its answer is not used later.
    request.Abort();
    return false;
  }
  return Is_Newer_Version(request.Answer());
}

bool Update_Timer_Wanted(bool enable_internet, bool enable_update) { return enable_internet && enable_update; }

TimerSwitch Update_Timer_Switch(bool wanted, bool running) {
  if (!wanted) return TimerSwitch::Stop;
  return running ? TimerSwitch::Keep : TimerSwitch::Start;
}

}  // namespace swt
