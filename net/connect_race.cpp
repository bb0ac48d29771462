// Connecting to a host with several addresses as current clients do (Happy Eyeballs): a host whose
// first address is unreachable, such as an IPv6 address on a network where IPv6 is broken, costs
// a fraction of a second rather than a whole connect time-out per address.
#include <algorithm>
#include <optional>
#include <vector>

#include "net/deadline.h"
#include "net/socket.h"
#include "net/socket_error.h"

namespace net {

namespace {

// How long an attempt has alone before the next address is tried beside it.
constexpr std::chrono::milliseconds AttemptDelay(250);

// The addresses in the order they are tried: the resolver's first address, then the first of the
// other family, and so on alternately, each family keeping the resolver's order.
std::vector<TAddress> Interleaved(const std::vector<TAddress>& addresses) {
  if (addresses.empty()) {
    return {};
  }
  std::vector<TAddress> first;
  std::vector<TAddress> other;
  for (const TAddress& address : addresses) {
    (address.Family() == addresses.front().Family() ? first : other).push_back(address);
  }
  std::vector<TAddress> order;
  for (std::size_t i = 0; i < std::max(first.size(), other.size()); ++i) {
    if (i < first.size()) {
      order.push_back(first[i]);
    }
    if (i < other.size()) {
      order.push_back(other[i]);
    }
  }
  return order;
}

struct TAttempt {
  TSocket Socket;
  TLoadClock::time_point GivenUp;
};

}  // namespace

TSocket TSocket::ConnectToAny(const std::vector<TAddress>& addresses,
                              std::chrono::milliseconds timeout, TLoadClock::time_point deadline) {
  const std::vector<TAddress> order = Interleaved(addresses);
  std::vector<TAttempt> attempts;
  std::size_t next = 0;
  TLoadClock::time_point nextStart = TLoadClock::now();
  int lastError = WsaHostNotFound;
  for (;;) {
    TLoadClock::time_point now = TLoadClock::now();
    if (now >= deadline && next < order.size()) {
      // The load's time is up: no address is tried any more.
      next = order.size();
      lastError = WsaConnectionTimedOut;
    }
    if (next < order.size() && (attempts.empty() || now >= nextStart)) {
      try {
        TSocket socket = StartConnect(order[next++]);
        attempts.push_back({std::move(socket), std::min(DeadlineAfter(timeout), deadline)});
        nextStart = now + AttemptDelay;
      } catch (const ESocketError& error) {
        lastError = error.Code();
      }
      continue;
    }
    if (attempts.empty()) {
      throw SocketErrorFromCode(lastError);
    }

    // Wait for an attempt to end, or until the next one is due, or an attempt's time is up.
    TLoadClock::time_point wake = next < order.size() ? nextStart : TLoadClock::time_point::max();
    std::vector<TWaitEntry> entries;
    for (const TAttempt& attempt : attempts) {
      wake = std::min(wake, attempt.GivenUp);
      entries.push_back({&attempt.Socket, Writable | Connecting});
    }
    const std::optional<std::chrono::milliseconds> left = TimeLeft(wake);
    WaitAny(entries,
            left ? std::max(*left, std::chrono::milliseconds(0)) : std::chrono::milliseconds(-1));

    now = TLoadClock::now();
    std::vector<TAttempt> going;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
      if (entries[i].Ready != 0) {
        const int result = entries[i].ConnectFailure != 0 ? entries[i].ConnectFailure
                                                          : attempts[i].Socket.ConnectResult();
        if (result == 0) {
          // Every other attempt closes as `attempts` and `going` go.
          return std::move(attempts[i].Socket);
        }
        lastError = result;
        nextStart = now;  // a failure lets the next address start at once
      } else if (now >= attempts[i].GivenUp) {
        lastError = WsaConnectionTimedOut;
      } else {
        going.push_back(std::move(attempts[i]));
      }
    }
    attempts = std::move(going);
  }
}

}  // namespace net
