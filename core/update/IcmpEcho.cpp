#include "update/IcmpEcho.h"

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
// clang-format off: the ICMP headers need the types of the ones before them.
#include <winsock2.h>
#include <windows.h>
#include <winternl.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

#include "util/Encoding.h"
#include "util/SystemError.h"
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace swt {

std::optional<std::array<uint8_t, 4>> ParseIPv4(std::string_view text) {
  std::array<uint8_t, 4> bytes{};
  size_t pos = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    int value = 0;
    size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
      value = value * 10 + (text[pos] - '0');
      ++pos;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
    bytes[i] = static_cast<uint8_t>(value);
  }
  if (pos != text.size()) return std::nullopt;
  return bytes;
}

#ifdef _WIN32

namespace {

// The text of a failure of the ICMP service: its own IP_ status codes, or a system error.
std::string IcmpFailureText(DWORD code) {
  if (code >= IP_STATUS_BASE && code <= MAX_IP_STATUS) {
    WCHAR text[256];
    DWORD size = 256;
    if (GetIpErrorString(code, text, &size) == NO_ERROR) return Utf8FromWide(text);
  }
  return SystemErrorText(static_cast<long>(code));
}

// How long the system waits for one reply; the ping's own time-out is the same.
constexpr DWORD kSystemTimeoutMs = static_cast<DWORD>(kEchoTimeout.count());

}  // namespace

// One request handed to the system: the reply buffer it writes into, and the event it signals
// when it has written, which may be after the next Send.
struct IcmpEchoClient::Request {
  HANDLE event = nullptr;
  std::vector<unsigned char> reply;
  std::string data;
  IPAddr target = 0;

  ~Request() {
    if (event) CloseHandle(event);
  }
  bool Ended(DWORD waitMs = 0) const { return WaitForSingleObject(event, waitMs) == WAIT_OBJECT_0; }
};

IcmpEchoClient::IcmpEchoClient() = default;

IcmpEchoClient::~IcmpEchoClient() {
  if (current_) retired_.push_back(std::move(current_));
  ReapRetired(true);
  if (icmp_) IcmpCloseHandle(static_cast<HANDLE>(icmp_));
}

void IcmpEchoClient::ReapRetired(bool wait) {
  // A request ends by its reply or its time-out; the margin covers a busy system. A buffer whose
  // request never ended is left to the system rather than freed under it.
  const DWORD waitMs = wait ? kSystemTimeoutMs + 2000 : 0;
  for (auto it = retired_.begin(); it != retired_.end();) {
    if ((*it)->Ended(waitMs)) {
      it = retired_.erase(it);
    } else if (wait) {
      (void)it->release();
      it = retired_.erase(it);
    } else {
      ++it;
    }
  }
}

EchoSendResult IcmpEchoClient::Send(const std::string& host, std::string_view data) {
  const auto address = ParseIPv4(host);
  if (!address) {
    return {EchoFailure::UnusableHost,
            "\"" + host + "\" is no IPv4 address (four numbers from 0 to 255 separated by dots)."};
  }
  if (!icmp_) {
    const HANDLE h = IcmpCreateFile();
    if (h == INVALID_HANDLE_VALUE) {
      return {EchoFailure::System, "The system does not let this program send pings: " +
                                       IcmpFailureText(GetLastError()) + "."};
    }
    icmp_ = h;
  }
  // The reply of an earlier request no longer counts, but its buffer stays until the system is
  // done with it.
  if (current_) retired_.push_back(std::move(current_));
  ReapRetired(false);

  auto request = std::make_unique<Request>();
  request->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!request->event) {
    return {EchoFailure::System, "The ping to " + host + " could not be sent: " + IcmpFailureText(GetLastError()) + "."};
  }
  request->data.assign(data.data(), data.size());
  std::memcpy(&request->target, address->data(), 4);
  // One reply, the data echoed, room for an ICMP error message, and the status block of a
  // request that does not wait.
  request->reply.resize(sizeof(ICMP_ECHO_REPLY) + data.size() + 8 + sizeof(IO_STATUS_BLOCK) + 64);
  const DWORD sent = IcmpSendEcho2(static_cast<HANDLE>(icmp_), request->event, nullptr, nullptr, request->target,
                                   request->data.data(), static_cast<WORD>(request->data.size()), nullptr,
                                   request->reply.data(), static_cast<DWORD>(request->reply.size()), kSystemTimeoutMs);
  const DWORD error = sent == 0 ? GetLastError() : ERROR_SUCCESS;
  if (sent == 0 && error != ERROR_IO_PENDING) {
    // Nothing is in flight: the system refused the request at once.
    return {EchoFailure::System, "The ping to " + host + " could not be sent: " + IcmpFailureText(error) + "."};
  }
  current_ = std::move(request);
  return {};
}

EchoPoll IcmpEchoClient::Poll() {
  if (!current_ || !current_->Ended()) return EchoPoll::Pending;
  const std::unique_ptr<Request> done = std::move(current_);
  // A request that ended without an echo reply (its time-out, an unreachable host) is no reply:
  // the caller's own time-out counts it.
  if (IcmpParseReplies(done->reply.data(), static_cast<DWORD>(done->reply.size())) == 0) return EchoPoll::Pending;
  const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(done->reply.data());
  if (reply->Status != IP_SUCCESS || reply->Address != done->target) return EchoPoll::Pending;
  const std::string_view payload(static_cast<const char*>(reply->Data), reply->DataSize);
  return payload == done->data ? EchoPoll::WithData : EchoPoll::Empty;
}

#else

namespace {

constexpr uint8_t kIcmpEchoReply = 0;
constexpr uint8_t kIcmpEchoRequest = 8;
constexpr size_t kIcmpHeaderSize = 8;

uint16_t InternetChecksum(const std::vector<uint8_t>& bytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
  if (bytes.size() % 2 != 0) sum += static_cast<uint32_t>(bytes.back() << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum & 0xFFFF);
}

uint16_t ReadBE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

IcmpEchoClient::IcmpEchoClient() {
  static uint16_t counter = 0;
  id_ = static_cast<uint16_t>((static_cast<unsigned>(::getpid()) + 0x9E37u * ++counter) & 0xFFFF);
}

IcmpEchoClient::~IcmpEchoClient() {
  if (fd_ >= 0) ::close(fd_);
}

EchoSendResult IcmpEchoClient::OpenSocket() {
  // The datagram kind needs no privilege where the system allows it; the kernel then keeps the
  // replies of other programs away from us and chooses the identifier itself.
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP);
  if (fd_ >= 0) {
    raw_ = false;
    return {};
  }
  const int dgramError = errno;
  fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP);
  if (fd_ >= 0) {
    raw_ = true;
    return {};
  }
  const int rawError = errno;
  return {EchoFailure::System,
          std::string("The system does not let this program send pings (ICMP datagram socket: ") +
              std::strerror(dgramError) + "; raw socket: " + std::strerror(rawError) +
              "). Allow ping sockets for the user's group (net.ipv4.ping_group_range) or give the "
              "program the CAP_NET_RAW capability."};
}

EchoSendResult IcmpEchoClient::Send(const std::string& host, std::string_view data) {
  const auto address = ParseIPv4(host);
  if (!address) {
    return {EchoFailure::UnusableHost,
            "\"" + host + "\" is no IPv4 address (four numbers from 0 to 255 separated by dots)."};
  }
  if (fd_ < 0) {
    EchoSendResult opened = OpenSocket();
    if (!opened.ok()) return opened;
  }

  ++sequence_;
  std::vector<uint8_t> packet(kIcmpHeaderSize + data.size(), 0);
  packet[0] = kIcmpEchoRequest;
  packet[4] = static_cast<uint8_t>(id_ >> 8);
  packet[5] = static_cast<uint8_t>(id_);
  packet[6] = static_cast<uint8_t>(sequence_ >> 8);
  packet[7] = static_cast<uint8_t>(sequence_);
  std::memcpy(packet.data() + kIcmpHeaderSize, data.data(), data.size());
  const uint16_t sum = InternetChecksum(packet);
  packet[2] = static_cast<uint8_t>(sum >> 8);
  packet[3] = static_cast<uint8_t>(sum);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  std::memcpy(&to.sin_addr, address->data(), 4);
  waiting_ = false;
  for (;;) {
    const ssize_t n = ::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                               sizeof to);
    if (n == static_cast<ssize_t>(packet.size())) break;
    if (n < 0 && errno == EINTR) continue;
    const std::string reason = n < 0 ? std::strerror(errno) : "the request was cut short";
    return {EchoFailure::System, "The ping to " + host + " could not be sent: " + reason + "."};
  }
  target_ = *address;
  data_.assign(data.data(), data.size());
  waiting_ = true;
  return {};
}

EchoPoll IcmpEchoClient::Poll() {
  if (!waiting_) return EchoPoll::Pending;
  std::vector<uint8_t> buffer(65536);
  for (;;) {
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    const ssize_t n =
        ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 0) {
      if (errno == EINTR) continue;
      return EchoPoll::Pending;  // nothing more queued; errors of the network show as time-outs
    }
    if (std::memcmp(&from.sin_addr, target_.data(), 4) != 0) continue;

    const uint8_t* icmp = buffer.data();
    size_t length = static_cast<size_t>(n);
    if (raw_) {
      // A raw socket sees whole IP packets, every ICMP message of the host among them.
      if (length < 20) continue;
      const size_t headerLength = static_cast<size_t>(buffer[0] & 0x0F) * 4;
      if (headerLength < 20 || length < headerLength) continue;
      icmp += headerLength;
      length -= headerLength;
    }
    if (length < kIcmpHeaderSize) continue;
    if (icmp[0] != kIcmpEchoReply || icmp[1] != 0) continue;
    if (raw_ && ReadBE16(icmp + 4) != id_) continue;
    if (ReadBE16(icmp + 6) != sequence_) continue;  // a late reply to an earlier request

    waiting_ = false;
    const std::string_view payload(reinterpret_cast<const char*>(icmp + kIcmpHeaderSize), length - kIcmpHeaderSize);
    return payload == data_ ? EchoPoll::WithData : EchoPoll::Empty;
  }
}

#endif

}  // namespace swt
