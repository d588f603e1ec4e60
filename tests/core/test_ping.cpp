#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#ifdef _WIN32
// clang-format off: the ICMP headers need the types of the ones before them.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on
#endif

#include "FakeClock.h"
#include "update/IcmpEcho.h"
#include "update/Ping.h"
#include "util/SystemError.h"

namespace swt {
namespace {

using std::chrono::milliseconds;

using testing::FakeClock;

// What happens to one request.
struct Echo {
  enum Kind { Reply, EmptyReply, Silent, BadHost, SystemError } kind;
  int afterMs = 0;  // when the reply arrives
};

// Answers each request as scripted; requests beyond the script stay silent.
class ScriptedEcho final : public IEchoClient {
 public:
  ScriptedEcho(FakeClock& clock, std::vector<Echo> script) : clock_(clock), script_(script.begin(), script.end()) {}

  EchoSendResult Send(const std::string& host, std::string_view data) override {
    hosts.push_back(host);
    datas.emplace_back(data);
    current_ = script_.empty() ? Echo{Echo::Silent} : script_.front();
    if (!script_.empty()) script_.pop_front();
    sentAt_ = clock_.now;
    if (current_.kind == Echo::BadHost) return {EchoFailure::UnusableHost, "bad host"};
    if (current_.kind == Echo::SystemError) return {EchoFailure::System, "no socket"};
    return {};
  }
  EchoPoll Poll() override {
    if (current_.kind == Echo::Silent) return EchoPoll::Pending;
    if (clock_.now - sentAt_ < milliseconds(current_.afterMs)) return EchoPoll::Pending;
    return current_.kind == Echo::Reply ? EchoPoll::WithData : EchoPoll::Empty;
  }

  std::vector<std::string> hosts;
  std::vector<std::string> datas;

 private:
  FakeClock& clock_;
  std::deque<Echo> script_;
  Echo current_{Echo::Silent};
  WaitHooks::Clock::time_point sentAt_{};
};

struct PingCase {
  const char* what;
  std::vector<Echo> script;
  bool ok;
  int ping_res;
  int requests;
  int replies;
  EchoFailure failure;
};

std::vector<Echo> Silent(int n) { return std::vector<Echo>(static_cast<size_t>(n), Echo{Echo::Silent}); }
std::vector<Echo> operator+(std::vector<Echo> a, const std::vector<Echo>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An echo without reply lasts 410 ms on the fake clock (polls at 0, 10, ... 400 ms), so the
// 13th silent request is the first to end past 5000 ms.
TEST(Send_Ping, FollowsTheTwoRepliesOrFiveSecondsRule) {
  const PingCase cases[] = {
      {"two quick replies", {{Echo::Reply, 0}, {Echo::Reply, 30}}, true, 1, 2, 2, EchoFailure::None},
      {"no reply at all", {}, false, 2, 13, 0, EchoFailure::None},
      {"first reply, then time-outs", std::vector<Echo>{{Echo::Reply, 0}}, false, 2, 14, 1, EchoFailure::None},
      {"reply, time-out, reply", {{Echo::Reply, 0}, {Echo::Silent}, {Echo::Reply, 400}}, true, 1, 3, 2,
       EchoFailure::None},
      {"a reply too late counts as none", {{Echo::Reply, 0}, {Echo::Reply, 401}, {Echo::Reply, 0}}, true, 1, 3, 2,
       EchoFailure::None},
      {"empty replies are no replies", {{Echo::EmptyReply, 0}, {Echo::EmptyReply, 0}}, false, 2, 15, 0,
       EchoFailure::None},
      {"the last echo past five seconds decides: a reply", Silent(12) + std::vector<Echo>{{Echo::Reply, 100}}, true,
       1, 13, 1, EchoFailure::None},
      {"unusable host", {{Echo::BadHost}}, false, 0, 0, 0, EchoFailure::UnusableHost},
      {"a failing send keeps the last outcome", {{Echo::Silent}, {Echo::SystemError}}, false, 2, 1, 0,
       EchoFailure::System},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    ScriptedEcho echo(clock, c.script);
    const PingOutcome r = Send_Ping(echo, "10.1.2.3", clock.Hooks());
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.ping_res, c.ping_res);
    EXPECT_EQ(r.requests, c.requests);
    EXPECT_EQ(r.replies, c.replies);
    EXPECT_EQ(r.failure, c.failure);
    for (const auto& h : echo.hosts) EXPECT_EQ(h, "10.1.2.3");
    for (const auto& d : echo.datas) EXPECT_EQ(d, "abcdefghijklmnopqrstuvwa");
    // Every wait step lets the user interface run.
    EXPECT_EQ(clock.events, clock.sleeps);
  }
}

TEST(Send_Ping, GivesUpShortlyAfterFiveSecondsWithoutReply) {
  FakeClock clock;
  ScriptedEcho echo(clock, {});
  const PingOutcome r = Send_Ping(echo, "10.1.2.3", clock.Hooks());
  EXPECT_FALSE(r.ok);
  EXPECT_GT(clock.Elapsed(), 5000);
  EXPECT_LE(clock.Elapsed(), 5000 + 410);
  EXPECT_EQ(clock.sleeps, 13 * 41);
}

TEST(ParseIPv4, AcceptsDottedDecimalAddressesOnly) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"127.0.0.1", true}, {"0.0.0.0", true},   {"255.255.255.255", true}, {"192.168.002.205", true},
      {"300", false},      {"1.2.3", false},    {"1.2.3.4.5", false},      {"256.1.1.1", false},
      {"1.2.3.1000", false}, {" 1.2.3.4", false}, {"1.2.3.4 ", false},     {"1. 2.3.4", false},
      {"", false},         {"...", false},      {"1..3.4", false},         {"localhost", false},
      {"0x7f.0.0.1", false}, {"-1.2.3.4", false}, {"1.2.3.0004", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIPv4(c.text).has_value(), c.ok) << '"' << c.text << '"';
  const auto bytes = ParseIPv4("192.168.002.205");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, (std::array<uint8_t, 4>{192, 168, 2, 205}));
}

TEST(IcmpEchoClient, RefusesUnusableHostsBeforeSendingAnything) {
  IcmpEchoClient client;
  for (const char* host : {"300", "1.2.3", "", "a.b.c.d", "1.2.3.4.5"}) {
    const EchoSendResult r = client.Send(host, kPingData);
    EXPECT_EQ(r.failure, EchoFailure::UnusableHost) << host;
    EXPECT_FALSE(r.message.empty());
  }
  EXPECT_EQ(client.Poll(), EchoPoll::Pending);
}

#ifdef _WIN32
// Windows always lets a program ping. Wine does only where its user may open an ICMP socket
// (CAP_NET_RAW, or net.ipv4.ping_group_range); otherwise a request that does not wait ends at once
// without reply and without a reason, so the reason is asked for by one request that waits.
std::string WhyThereIsNoPing() {
  const HANDLE icmp = IcmpCreateFile();
  if (icmp == INVALID_HANDLE_VALUE) return "no ICMP handle: " + SystemErrorText(static_cast<long>(GetLastError()));
  const std::array<uint8_t, 4> loopback{127, 0, 0, 1};
  IPAddr address = 0;
  std::memcpy(&address, loopback.data(), 4);
  char data[] = "probe";
  std::array<unsigned char, sizeof(ICMP_ECHO_REPLY) + 64> reply{};
  const DWORD replies = IcmpSendEcho(icmp, address, data, sizeof data, nullptr, reply.data(), reply.size(), 1000);
  const DWORD error = GetLastError();
  IcmpCloseHandle(icmp);
  if (replies == 0 && error != IP_REQ_TIMED_OUT) {
    return "the system refuses ICMP echo requests (" + SystemErrorText(static_cast<long>(error)) +
           "); under Wine its user needs CAP_NET_RAW or net.ipv4.ping_group_range";
  }
  return {};
}
#endif

// The only real network traffic of the tests: echo requests to the loopback address.
TEST(IcmpEchoClient, PingsTheLoopbackAddress) {
#ifdef _WIN32
  if (const std::string why = WhyThereIsNoPing(); !why.empty()) GTEST_SKIP() << why;
#endif
  IcmpEchoClient client;
  const PingOutcome r = Send_Ping(client, "127.0.0.1", WaitHooks{});
  if (r.failure == EchoFailure::System) GTEST_SKIP() << "this system allows no ICMP socket: " << r.message;
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.ping_res, 1);
  EXPECT_EQ(r.replies, 2);
  EXPECT_EQ(r.requests, 2);
}

}  // namespace
}  // namespace swt
