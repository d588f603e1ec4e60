#pragma once
// The look for a newer configurator version on the maker's web site: where the question goes,
// how the answer is read, how long the program waits for it and how often it asks by itself.

#include <chrono>
#include <string>
#include <string_view>

#include "shell/Product.h"
#include "update/WaitHooks.h"

namespace swt {

// The version service, on the maker's web site: it answers a text such as "VER. 1.002".
inline const std::string kVersionServicePath = "/home/download/GetversionSW.asp";
inline const std::string kVersionServiceQuery = "nomesw=" + kSW_Code;

// The page a found update links to; its fragment names the converter's hardware.
inline const std::string kDownloadPage = "/Home/download/download.asp#" + kHardwareCode;

// The question is given up after this long, and counts as "no newer version". A network that
// swallows packets would otherwise hold the program for minutes.
constexpr std::chrono::milliseconds kVersionCheckLimit{10000};
// Answers larger than this are no version text; the transfer is stopped.
constexpr long long kVersionAnswerMaxBytes = 65536;

// The main window's automatic check: the first one a minute after the option is switched on,
// then every two hours.
constexpr std::chrono::milliseconds kUpdateFirstDelay{60000};
constexpr std::chrono::milliseconds kUpdatePeriod{7200000};

// The number of a version text d.ddd: the text after its first blank (all of it without one),
// trimmed; its first, third, fourth and fifth characters read as four decimal digits ("1.002"
// gives 1002; the second character, the dot, is skipped). -1 when that text is shorter than five
// characters or those four are not all digits.
int Conv_Version(std::string_view v);

// Whether the version service's answer names a version newer than `mine`. An empty answer (every
// failure gives one), "VER. 0.000" in any letter case and any answer Conv_Version cannot read mean
// no newer version.
bool Is_Newer_Version(std::string_view answer, std::string_view mine = kSW_Version);

// One question to the version service, running while the user interface waits for it.
class IVersionRequest {
 public:
  virtual ~IVersionRequest() = default;
  virtual void Start() = 0;
  virtual bool Finished() = 0;
  // The body of a complete, successful answer; empty after any failure (no connection, an error
  // status, an interrupted or oversized transfer).
  virtual std::string Answer() = 0;
  // Gives the question up; Answer is empty afterwards.
  virtual void Abort() = 0;
};

// Asks the version service and waits for its answer at most `limit`, polling every 10 ms and
// letting the user interface paint meanwhile. Every failure, the time limit included, means no
// newer version; nothing is reported.
bool Check_Version(IVersionRequest& request, const WaitHooks& hooks,
                   std::chrono::milliseconds limit = kVersionCheckLimit);

// Whether the automatic check runs: both options on.
bool Update_Timer_Wanted(bool enable_internet, bool enable_update);

// What the options decide for the timer. A timer that already runs keeps its countdown; one that
// is switched on again starts a full interval (the first delay until it has fired once).
enum class TimerSwitch { Start, Stop, Keep };
TimerSwitch Update_Timer_Switch(bool wanted, bool running);

}  // namespace swt
