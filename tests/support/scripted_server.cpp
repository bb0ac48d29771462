/*
 * Plays scripts against real clients from one background thread, which accepts a connection, does
 * its handshake, runs its script to the end and only then accepts the next. The test's thread
 * reads the recorded requests, handshakes and counts, so mutex_ guards these. Waits for a socket
 * also watch stopRead_, one end of a connected pair; a byte written to the other end makes the
 * running step fail and the thread return. Bytes received beyond what a step needed stay in a
 * per-connection buffer for the next reading step.
 */
#include "tests/support/scripted_server.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace testsupport {

namespace {

constexpr std::string_view HeadEnd = "\r\n\r\n";
constexpr auto NoLimit = std::chrono::milliseconds(-1);

}  // namespace

bool PlayableHere(const TScript& script) {
  // The environment is looked up once, on the first call; a change made later in the run has no
  // effect.
  static const bool resets = std::getenv("QUOTVANE_TEST_NO_RESETS") == nullptr;
  return resets || std::ranges::none_of(
                       script, [](const TStep& step) { return step.Kind == TStep::TKind::Reset; });
}

TStep ReadRequest() {
  return {TStep::TKind::ReadRequest, {}, {}};
}
TStep ReadBytes(std::size_t count) {
  TStep step{TStep::TKind::ReadBytes, {}, {}};
  step.Count = count;
  return step;
}
TStep Send(std::string bytes) {
  return {TStep::TKind::Send, std::move(bytes), {}};
}
TStep Sleep(std::chrono::milliseconds duration) {
  return {TStep::TKind::Sleep, {}, duration};
}
TStep Close() {
  return {TStep::TKind::Close, {}, {}};
}
TStep CloseNotify() {
  return {TStep::TKind::CloseNotify, {}, {}};
}
TStep Reset() {
  return {TStep::TKind::Reset, {}, {}};
}
TStep KeepOpen() {
  return {TStep::TKind::KeepOpen, {}, {}};
}
TStep ServeForever(std::string response) {
  return {TStep::TKind::ServeForever, std::move(response), {}};
}
TStep SendForever(std::string bytes) {
  return {TStep::TKind::SendForever, std::move(bytes), {}};
}
TStep Drip(std::string bytes, std::chrono::milliseconds interval) {
  return {TStep::TKind::Drip, std::move(bytes), interval};
}

TScriptedServer::TScriptedServer(std::vector<TScript> scripts, std::uint16_t port)
    : TScriptedServer(std::move(scripts), port, std::nullopt) {}

TScriptedServer::TScriptedServer(std::vector<TScript> scripts, std::uint16_t port,
                                 std::optional<TTlsIdentity> tls)
    : scripts_(std::move(scripts)), tls_(std::move(tls)), listener_(BindLoopback(16, port)) {
  // RunScript picks its script by clamping to size() - 1, which would wrap around for an empty
  // list.
  if (scripts_.empty()) {
    std::fputs("TScriptedServer needs at least one script\n", stderr);
    std::abort();
  }
  port_ = BoundPort(listener_);
  std::tie(stopRead_, stopWrite_) = net::TSocket::ConnectedPair();
  // Started last, because Serve() uses the listener and stopRead_ at once. The socket is already
  // listening by then, so a client may connect as soon as the constructor returns.
  thread_ = std::thread([this] { Serve(); });
}

TScriptedServer::TScriptedServer(TTlsIdentity identity, std::vector<TScript> scripts,
                                 std::uint16_t port)
    : TScriptedServer(std::move(scripts), port, std::move(identity)) {}

TScriptedServer::~TScriptedServer() {
  Stop();
}

void TScriptedServer::Stop() {
  // A second call, such as the destructor's after an explicit Stop(), finds the thread joined and
  // does nothing.
  if (!thread_.joinable()) {
    return;
  }
  // The length is given because a view made from the literal alone would end at the NUL and be
  // empty. The thread never reads this byte, so stopRead_ stays readable and every later wait ends
  // at once too.
  stopWrite_.SendSome(std::string_view("\0", 1));
  thread_.join();
  // The thread adds to keptOpen_ without the lock, so it may be cleared only after the join.
  keptOpen_.clear();
  listener_.Close();
}

std::string TScriptedServer::HostHeader() const {
  return "127.0.0.1:" + std::to_string(port_);
}

std::string TScriptedServer::Url(std::string_view target) const {
  return (tls_ ? "https://" : "http://") + HostHeader() + std::string(target);
}

int TScriptedServer::ConnectionCount() const {
  const std::lock_guard lock(mutex_);
  return connectionCount_;
}

std::vector<TRecordedRequest> TScriptedServer::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<TRecordedHandshake> TScriptedServer::Handshakes() const {
  const std::lock_guard lock(mutex_);
  return handshakes_;
}

bool TScriptedServer::WaitForFinishedScripts(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The count also includes connections whose handshake failed and whose script therefore never
  // ran.
  return changed_.wait_for(lock, timeout, [&] { return finishedScripts_ >= count; });
}

bool TScriptedServer::WaitFor(const net::TSocket& socket, short events,
                              std::chrono::milliseconds timeout) const {
  net::TSocket::TWaitEntry entries[2] = {{&socket, events}, {&stopRead_, net::TSocket::Readable}};
  const int ready = net::TSocket::WaitAny(entries, timeout);
  // A stop wins over a ready socket: if both are ready the result is false, just as after a
  // time-out.
  return ready > 0 && entries[1].Ready == 0 && entries[0].Ready != 0;
}

bool TScriptedServer::SleepUnlessStopped(std::chrono::milliseconds duration) const {
  // Waiting on the stop socket serves as the sleep, so Stop() need not sit out a long pause. True
  // means the whole duration passed.
  return !stopRead_.Wait(net::TSocket::Readable, duration);
}

void TScriptedServer::Serve() {
  for (int connection = 0;; ++connection) {
    if (!WaitFor(listener_, net::TSocket::Readable, NoLimit)) {
      return;
    }
    int error = 0;
    net::TSocket socket = listener_.Accept(error);
    if (!socket.IsOpen()) {
      continue;
    }
    {
      const std::lock_guard lock(mutex_);
      ++connectionCount_;
    }
    TServerStream stream(std::move(socket), tls_ ? tls_->Context() : nullptr,
                         [this](const net::TSocket& socket, short events) {
                           return WaitFor(socket, events, NoLimit);
                         });
    // A failed handshake still uses up the connection's number, so the next client gets the next
    // script, not the one skipped here.
    if (stream.Handshake()) {
      if (stream.IsTls()) {
        const std::lock_guard lock(mutex_);
        handshakes_.push_back({connection, stream.ServerName(), stream.Resumed()});
      }
      RunScript(connection, stream);
    }
    {
      const std::lock_guard lock(mutex_);
      ++finishedScripts_;
    }
    changed_.notify_all();
  }
}

void TScriptedServer::RunScript(int connection, TServerStream& stream) {
  // The last script repeats: with two scripts, connections 0, 1, 2 and 3 play scripts 0, 1, 1 and
  // 1.
  const TScript& script = scripts_[std::min<std::size_t>(connection, scripts_.size() - 1)];
  std::string pending;  // bytes read past the last request head
  for (const TStep& step : script) {
    switch (step.Kind) {
      case TStep::TKind::ReadRequest:
        if (!ReadRequestHead(connection, stream, pending)) {
          return;
        }
        break;
      case TStep::TKind::ReadBytes:
        if (!ReadCount(connection, stream, pending, step.Count)) {
          return;
        }
        break;
      case TStep::TKind::Send:
        if (!stream.Send(step.Bytes)) {
          return;
        }
        break;
      case TStep::TKind::Sleep:
        if (!SleepUnlessStopped(step.Duration)) {
          return;
        }
        break;
      case TStep::TKind::Close:
        // Closing a TCP socket that still holds unread input can send a reset, which the client
        // would see in place of an orderly end.
        stream.DiscardInput();
        return;
      case TStep::TKind::CloseNotify:
        stream.CloseNotify();
        stream.DiscardInput();
        return;
      case TStep::TKind::Reset:
        stream.ArmReset();
        return;
      case TStep::TKind::KeepOpen:
        // The socket moves out of the stream so that it outlives this script; it stays open until
        // Stop() while the thread goes on to the next connection.
        keptOpen_.push_back(stream.Release());
        return;
      case TStep::TKind::ServeForever:
        // Runs until the client leaves, a send fails or the server is stopped. Other clients wait
        // in the accept queue meanwhile.
        while (ReadRequestHead(connection, stream, pending) && stream.Send(step.Bytes)) {
        }
        return;
      case TStep::TKind::SendForever:
        while (stream.Send(step.Bytes)) {
        }
        return;
      case TStep::TKind::Drip:
        for (const char byte : step.Bytes) {
          // The pause comes before each byte, the first included, so three bytes at 100 ms take at
          // least 300 ms. The script then goes on with its next step.
          if (!SleepUnlessStopped(step.Duration) || !stream.Send(std::string_view(&byte, 1))) {
            return;
          }
        }
        break;
    }
  }
}

bool TScriptedServer::ReadRequestHead(int connection, TServerStream& stream, std::string& pending) {
  for (;;) {
    // The buffer is searched before anything is received, since a head that arrived along with the
    // previous one would otherwise be waited for in vain. A body following the head stays in the
    // buffer, where a ReadBytes step can take it.
    const std::size_t end = pending.find(HeadEnd);
    if (end != std::string::npos) {
      Record(connection, pending.substr(0, end + HeadEnd.size()));
      pending.erase(0, end + HeadEnd.size());
      return true;
    }
    if (!ReadMore(stream, pending)) {
      return false;
    }
  }
}

bool TScriptedServer::ReadCount(int connection, TServerStream& stream, std::string& pending,
                                std::size_t count) {
  // With 4 bytes pending and a count of 10, it receives until at least 10 are there, records
  // exactly 10 and keeps the rest. If the stream ends first, nothing is recorded.
  while (pending.size() < count) {
    if (!ReadMore(stream, pending)) {
      return false;
    }
  }
  Record(connection, pending.substr(0, count));
  pending.erase(0, count);
  return true;
}

bool TScriptedServer::ReadMore(TServerStream& stream, std::string& pending) {
  char chunk[4096];
  const long received = stream.Receive(chunk, sizeof chunk);
  // An end of stream, an error and a stop are not told apart; each ends the script.
  if (received <= 0) {
    return false;
  }
  pending.append(chunk, static_cast<std::size_t>(received));
  return true;
}

void TScriptedServer::Record(int connection, std::string bytes) {
  const std::lock_guard lock(mutex_);
  // Heads and counted bytes go into the same list, so a ReadBytes step adds an entry of its own to
  // Requests().
  requests_.push_back({connection, std::move(bytes)});
}

}  // namespace testsupport
