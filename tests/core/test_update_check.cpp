/*
 * Checks the update check. Conv_Version reads a version number from text, and Is_Newer_Version
 * compares a server answer with the program's version. Check_Version starts an IVersionRequest and
 * polls it under a FakeClock until it finishes or the 10 s limit passes. The timer helpers decide
 * whether an update timer should run and how to switch it. FakeRequest scripts how many polls pass
 * before an answer and counts starts, polls and aborts, so the tests can follow each step of the
 * waiting loop.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakeClock.h"
#include "shell/UpdateCheck.h"

namespace swt {
namespace {

using testing::FakeClock;

TEST(Conv_Version, ReadsTheFourDigitsAfterTheFirstBlank) {
  // After the first blank, the trimmed rest gives five characters: a digit, a skipped character
  // and three digits, read as digit * 1000 plus the three. For example, VER. 1.002 gives 1 * 1000
  // + 2 = 1002. Without a blank the whole text is read, and anything else gives -1.
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"1.000", 1000},
      {"VER. 1.002", 1002},
      {"ver. 2.000", 2000},
      {"VER.   1.001  ", 1001},     // the rest after the first blank is trimmed
      {"VER. 1.0001", 1000},       // only the first five characters count
      {"VER. 1.001 beta", 1001},
      {"VER. 1x234", 1234},        // the second character is skipped, whatever it is
      {"0.000", 0},
      {"VER. 1.0", -1},            // too short after the blank
      {"", -1},
      {"VER.", -1},
      {"VER. 1.00a", -1},
      {"VER. -.123", -1},          // four decimal digits, no sign
      {"VER. $.FFF", -1},
      {"<html> 404 Not Found", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Conv_Version(c.text), c.value) << '"' << c.text << '"';
}

TEST(Is_Newer_Version, OnlyAReadableHigherVersionIsNewer) {
  // With the default own version, 1.001 is newer and 1.000 is not, so that default reads as 1000.
  const struct {
    const char* answer;
    bool newer;
  } cases[] = {
      {"VER. 1.001", true},
      {"VER. 1.000", false},
      {"VER. 0.000", false},
      {"ver. 0.000", false},
      {"ver. 2.000", true},        // letter case matters nowhere
      {"  VER. 1.001\r\n", true},  // the answer is trimmed
      {"VER. 0.999", false},
      {"VER. 1.0", false},
      {"", false},
      {"   ", false},
      {"<!DOCTYPE html><html><head><title>404 Not Found</title></head></html>", false},
      {"<html><body>Internal Server Error 9.999</body></html>", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Is_Newer_Version(c.answer), c.newer) << '"' << c.answer << '"';
  // The program's own version decides too.
  EXPECT_FALSE(Is_Newer_Version("VER. 1.001", "1.001"));
  // An unreadable own version makes no answer newer.
  EXPECT_FALSE(Is_Newer_Version("VER. 9.999", "unreadable"));
}

// A question whose answer arrives after a number of polls, or never.
struct FakeRequest final : IVersionRequest {
  // A value of n finishes on poll n + 1, so 0 finishes on the first poll.
  int finishAfterPolls = 0;  // -1: never
  std::string answer;
  int started = 0, polls = 0, aborts = 0;

  void Start() override { ++started; }
  bool Finished() override {
    ++polls;
    // An abort ends the request at once, and Answer is then empty.
    return aborts > 0 || (finishAfterPolls >= 0 && polls > finishAfterPolls);
  }
  std::string Answer() override { return aborts > 0 ? std::string() : answer; }
  void Abort() override { ++aborts; }
};

TEST(Check_Version, WaitsForTheAnswerAtMostTheLimitWhileTheWindowsPaint) {
  // With 30 polls before finishing there are 30 sleeps. The silent server reaches the 10 s limit
  // after 1000 sleeps, so each sleep is 10 ms of fake time, and the request is aborted once.
  const struct {
    const char* what;
    int finishAfterPolls;
    const char* answer;
    bool newer;
    int sleeps;
    int aborts;
  } cases[] = {
      {"newer version at once", 0, "VER. 1.001", true, 0, 0},
      {"newer version after a while", 30, "VER. 1.001", true, 30, 0},
      {"same version", 5, "VER. 1.000", false, 5, 0},
      {"failure", 5, "", false, 5, 0},
      {"silent server: given up after 10 s", -1, "VER. 9.999", false, 1000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    FakeRequest request;
    request.finishAfterPolls = c.finishAfterPolls;
    request.answer = c.answer;
    EXPECT_EQ(Check_Version(request, clock.Hooks()), c.newer);
    EXPECT_EQ(request.started, 1);
    EXPECT_EQ(request.aborts, c.aborts);
    EXPECT_EQ(clock.sleeps, c.sleeps);
    // Each sleep is paired with one pass of the user-interface events.
    EXPECT_EQ(clock.events, c.sleeps);  // the user interface worked after every sleep
    EXPECT_LE(clock.Elapsed(), 10000);
  }
}

TEST(UpdateTimer, RunsOnlyWithBothOptionsAndKeepsARunningCountdown) {
  EXPECT_TRUE(Update_Timer_Wanted(true, true));
  EXPECT_FALSE(Update_Timer_Wanted(true, false));
  EXPECT_FALSE(Update_Timer_Wanted(false, true));
  EXPECT_FALSE(Update_Timer_Wanted(false, false));

  // Start when the timer is wanted and not running, Keep when wanted and running, and Stop
  // whenever it is not wanted.
  EXPECT_EQ(Update_Timer_Switch(true, false), TimerSwitch::Start);
  EXPECT_EQ(Update_Timer_Switch(true, true), TimerSwitch::Keep);
  EXPECT_EQ(Update_Timer_Switch(false, true), TimerSwitch::Stop);
  EXPECT_EQ(Update_Timer_Switch(false, false), TimerSwitch::Stop);
}

}  // namespace
}  // namespace swt
