#pragma once
// The real ICMP echo client for IPv4.
//
// On Linux it uses an unprivileged ICMP datagram socket when the system allows one
// (net.ipv4.ping_group_range), else a raw ICMP socket, which needs CAP_NET_RAW. On Windows it is
// the system's ICMP service (IcmpSendEcho2), asked without waiting: each request signals an event
// when its reply or its time-out has come. Hosts are IPv4 addresses in dotted decimal form only;
// names are not resolved.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/Ping.h"

namespace swt {

// The four bytes of an address written as exactly four decimal parts of one to three digits,
// each 0 to 255, separated by single dots and nothing else ("300", "1.2.3", " 1.2.3.4" fail).
std::optional<std::array<uint8_t, 4>> ParseIPv4(std::string_view text);

class IcmpEchoClient final : public IEchoClient {
 public:
  IcmpEchoClient();
  ~IcmpEchoClient() override;
  IcmpEchoClient(const IcmpEchoClient&) = delete;
  IcmpEchoClient& operator=(const IcmpEchoClient&) = delete;

  EchoSendResult Send(const std::string& host, std::string_view data) override;
  EchoPoll Poll() override;

#ifdef _WIN32
 private:
  struct Request;
  void ReapRetired(bool wait);

  void* icmp_ = nullptr;  // the ICMP handle, opened by the first Send
  std::unique_ptr<Request> current_;
  // Earlier requests still in the system's hands: their buffers live until each has ended.
  std::vector<std::unique_ptr<Request>> retired_;
#else
  // Whether the socket in use is a raw one (after the first successful Send).
  bool UsesRawSocket() const { return raw_; }

 private:
  EchoSendResult OpenSocket();

  int fd_ = -1;
  bool raw_ = false;
  uint16_t id_ = 0;
  uint16_t sequence_ = 0;
  bool waiting_ = false;  // a request is out and its reply has not been seen
  std::array<uint8_t, 4> target_{};
  std::string data_;
#endif
};

}  // namespace swt
