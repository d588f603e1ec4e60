/*
 * Sends echo requests one after another through the given client. For each one it waits up to
 * kEchoTimeout for a reply, sleeping and processing events through the hooks, and it counts
 * requests and replies into one outcome. A send failure ends it at once.
 */
#include "update/Ping.h"

namespace swt {

PingOutcome Send_Ping(IEchoClient& client, const std::string& host, const WaitHooks& hooks) {
  PingOutcome out;
  const auto start = hooks.now();
  for (;;) {
    const EchoSendResult sent = client.Send(host, kPingData);
    if (!sent.ok()) {
      // The outcome of the previous echo stays: it tells the caller whether the device was seen.
      out.failure = sent.failure;
      out.message = sent.message;
      out.ok = false;
      return out;
    }
    ++out.requests;
    out.ping_res = 0;
    const auto sentAt = hooks.now();
    while (out.ping_res == 0 && hooks.now() - sentAt <= kEchoTimeout) {
      switch (client.Poll()) {
        case EchoPoll::WithData:
          out.ping_res = 1;
          break;
        case EchoPoll::Empty:
          out.ping_res = 2;
          break;
        case EchoPoll::Pending:
          hooks.sleep(kPollStep);
          hooks.processEvents();
          break;
      }
    }
    if (out.ping_res == 0) out.ping_res = 2;  // timed out
    if (out.ping_res == 1) ++out.replies;
    if (out.replies >= kPingRepliesWanted) break;
    if (hooks.now() - start > kPingDuration) break;
  }
  // Only the last echo decides: one reply followed by silence until the duration ends gives ok
  // false with replies 1.
  out.ok = out.ping_res == 1;
  return out;
}

}  // namespace swt
