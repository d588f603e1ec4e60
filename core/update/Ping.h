#pragma once
// The ping before an update: is the converter answering at the address the user gave?

#include <chrono>
#include <string>
#include <string_view>

#include "update/WaitHooks.h"

namespace swt {

// Why an echo request could not be sent.
enum class EchoFailure {
  None,
  UnusableHost,  // the host text is no IPv4 address in dotted decimal form
  System,        // the system refused (no ICMP socket allowed, network down ...)
};

struct EchoSendResult {
  EchoFailure failure = EchoFailure::None;
  std::string message;  // what went wrong, for the user
  bool ok() const { return failure == EchoFailure::None; }
};

enum class EchoPoll {
  Pending,   // nothing yet
  WithData,  // the reply to the last request arrived, carrying the data sent
  Empty,     // a reply to the last request arrived without (the) data
};

// An ICMP echo client that sends one request at a time and is asked, without blocking, whether
// its reply has arrived.
class IEchoClient {
 public:
  virtual ~IEchoClient() = default;
  // Sends one echo request with `data` to `host`; the reply of an earlier request no longer counts.
  virtual EchoSendResult Send(const std::string& host, std::string_view data) = 0;
  virtual EchoPoll Poll() = 0;
};

// The data of every echo request.
inline constexpr std::string_view kPingData = "abcdefghijklmnopqrstuvwa";
// How long one request waits for its reply.
constexpr std::chrono::milliseconds kEchoTimeout{400};
// Requests go on until this much time has passed since the first ...
constexpr std::chrono::milliseconds kPingDuration{5000};
// ... or until this many replies arrived.
constexpr int kPingRepliesWanted = 2;

struct PingOutcome {
  bool ok = false;
  int ping_res = 0;  // the last echo: 0 none yet, 1 a reply with data, 2 no reply or an empty one
  EchoFailure failure = EchoFailure::None;  // set when a request could not be sent
  std::string message;                      // its reason
  int requests = 0;                         // requests sent
  int replies = 0;                          // replies with data
};

// Pings `host` until two replies arrived or, after a request, more than five seconds have passed
// since the start. Succeeds when the last echo had a reply with data. While waiting for a reply it
// sleeps in steps of 10 ms and lets the user interface process its events.
PingOutcome Send_Ping(IEchoClient& client, const std::string& host, const WaitHooks& hooks);

}  // namespace swt
