/*
 * Moves bytes over one owned, non-blocking system handle, turning failures of setup, polling and
 * the stream calls into exceptions. SendSome and ReceiveSome make a single attempt and report the
 * outcome in a TTransfer. SendAll and Receive build on them: they try first, and poll through Wait
 * only when the attempt would block. Wait and WaitAny share one polling loop that survives
 * signals. Failed or ended transfers leave their mark in peerGone_, while answerAwaited_ carries a
 * hint from SendAll to the next Receive.
 */
#include "net/socket.h"

#include <algorithm>
#include <utility>

#include "net/deadline.h"
#include "net/errors.h"
#include "net/socket_error.h"

namespace net {

namespace {

int PollTimeout(std::chrono::milliseconds timeout) {
  // Poll takes an int, so a long wait is capped at 1 << 30 ms, about 12 days, instead of
  // overflowing; any negative value becomes -1, without limit.
  return timeout.count() < 0 ? -1 : static_cast<int>(std::min<long long>(timeout.count(), 1 << 30));
}

// TByteStream's convention (zero or negative: without limit) in Wait's (negative: without limit).
std::chrono::milliseconds StreamWait(std::chrono::milliseconds timeout) {
  return timeout.count() <= 0 ? std::chrono::milliseconds(-1) : timeout;
}

}  // namespace

TSocket::~TSocket() {
  Close();
}

TSocket::TSocket(TSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, sys::NoHandle)), peerGone_(other.peerGone_) {}

TSocket& TSocket::operator=(TSocket&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, sys::NoHandle);
    peerGone_ = other.peerGone_;
  }
  return *this;
}

void TSocket::Close() {
  if (handle_ != sys::NoHandle) {
    // The member is emptied before the handle is closed, so a second Close, or the destructor
    // after it, finds nothing to do.
    sys::Close(std::exchange(handle_, sys::NoHandle));
  }
}

TSocket TSocket::StartConnect(const TAddress& address) {
  int error = 0;
  TSocket socket(sys::OpenStream(address.Family(), error));
  if (!socket.IsOpen()) {
    throw SocketErrorFromCode(error);
  }
  error = sys::StartConnect(socket.handle_, address);
  // On a non-blocking socket, WsaWouldBlock means that the connection is under way. Any other code
  // throws, and the local socket's destructor closes the handle.
  if (error != 0 && error != WsaWouldBlock) {
    throw SocketErrorFromCode(error);
  }
  return socket;
}

int TSocket::ConnectResult() const {
  return sys::ConnectResult(handle_);
}

TSocket TSocket::Bind(const TAddress& address, int backlog, bool reuseAddress) {
  int error = 0;
  TSocket socket(sys::OpenStream(address.Family(), error));
  if (socket.IsOpen()) {
    error = sys::Bind(socket.handle_, address, reuseAddress);
  }
  // A negative backlog leaves the socket bound but not listening. Each step runs only if the ones
  // before it left `error` at 0.
  if (error == 0 && backlog >= 0) {
    error = sys::Listen(socket.handle_, backlog);
  }
  if (error != 0) {
    throw SocketErrorFromCode(error);
  }
  return socket;
}

TSocket TSocket::Accept(int& error) const {
  return TSocket(sys::Accept(handle_, error));
}

std::pair<TSocket, TSocket> TSocket::ConnectedPair() {
  const TSocket listener = Bind(LoopbackAddress(0), 1);
  TSocket near = StartConnect(listener.LocalAddress());
  // The listener turns readable once the connection is waiting, so Accept must come after this
  // wait.
  listener.Wait(Readable, std::chrono::milliseconds(-1));
  int error = 0;
  TSocket far = listener.Accept(error);
  if (!far.IsOpen()) {
    throw SocketErrorFromCode(error);
  }
  near.Wait(Writable, std::chrono::milliseconds(-1));
  if (const int failed = near.ConnectResult()) {
    throw SocketErrorFromCode(failed);
  }
  near.SendAtOnce();
  far.SendAtOnce();
  return {std::move(near), std::move(far)};
}

TSocket TSocket::Adopt(sys::THandle handle) {
  // Ownership is taken before the first call that can fail, so when this throws the handed-over
  // handle is closed too.
  TSocket socket(handle);
  if (const int error = sys::MakeNonBlocking(handle)) {
    throw SocketErrorFromCode(error);
  }
  return socket;
}

TAddress TSocket::LocalAddress() const {
  TAddress address;
  if (const int error = sys::LocalAddress(handle_, address)) {
    throw SocketErrorFromCode(error);
  }
  return address;
}

void TSocket::NoteFailure(int code) {
  if (code == WsaConnectionReset || code == WsaConnectionAborted || code == WsaNotConnected ||
      code == WsaShutDown) {
    // Only ever set here, never cleared: a later failure of another kind does not undo it.
    peerGone_ = true;
  }
}

TSocket::TTransfer TSocket::SendSome(std::string_view bytes) {
  TTransfer transfer;
  const long sent = sys::Send(handle_, bytes.data(), bytes.size(), transfer.Error);
  if (sent >= 0) {
    transfer.Bytes = static_cast<std::size_t>(sent);
  } else {
    NoteFailure(transfer.Error);
  }
  return transfer;
}

TSocket::TTransfer TSocket::ReceiveSome(char* buffer, std::size_t size) {
  TTransfer transfer;
  const long received = sys::Receive(handle_, buffer, size, false, transfer.Error);
  if (received >= 0) {
    transfer.Bytes = static_cast<std::size_t>(received);
    // Zero bytes mean the end of the stream only if some were asked for; a read of size 0 proves
    // nothing about the peer.
    peerGone_ = peerGone_ || (received == 0 && size > 0);
  } else {
    NoteFailure(transfer.Error);
  }
  return transfer;
}

namespace {

// Polls `entries`, restarting after signals with the time left: the number ready, 0 when the time
// ran out.
int PollRestarting(sys::TPollEntry* entries, std::size_t count, std::chrono::milliseconds timeout) {
  // The end is fixed once, so signals cannot stretch the wait: 500 ms interrupted after 200 goes
  // on with about 300.
  const TLoadClock::time_point deadline =
      timeout.count() < 0 ? TLoadClock::time_point::max() : TLoadClock::now() + timeout;
  for (;;) {
    int error = 0;
    const int ready = sys::Poll(entries, count, PollTimeout(timeout), error);
    if (ready >= 0) {
      return ready;
    }
    if (error != WsaInterrupted) {
      throw SocketErrorFromCode(error);
    }
    if (const std::optional<std::chrono::milliseconds> left = TimeLeft(deadline)) {
      // A deadline just passed must become 0, one last look without waiting, because a negative
      // time-out would poll without limit.
      timeout = std::max(*left, std::chrono::milliseconds(0));
    }
  }
}

}  // namespace

bool TSocket::Wait(short events, std::chrono::milliseconds timeout) const {
  sys::TPollEntry entry{handle_, events, 0, 0};
  return PollRestarting(&entry, 1, timeout) > 0;
}

int TSocket::WaitAny(std::span<TWaitEntry> entries, std::chrono::milliseconds timeout) {
  std::vector<sys::TPollEntry> polled(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Both arrays share their indexes, which lets the results be copied back by position below.
    // Every entry needs a non-null Socket.
    polled[i] = {entries[i].Socket->handle_, entries[i].Events, 0, 0};
  }
  const int ready = PollRestarting(polled.data(), polled.size(), timeout);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].Ready = polled[i].Ready;
    entries[i].ConnectFailure = polled[i].ConnectFailure;
  }
  return ready;
}

void TSocket::ShutdownSend() {
  sys::ShutdownSend(handle_);
}

void TSocket::ShutdownBoth() {
  sys::ShutdownBoth(handle_);
}

void TSocket::AbortOnClose() {
  sys::SetAbortiveClose(handle_);
}

void TSocket::SendAtOnce() {
  sys::SetNoDelay(handle_);
}

// The time-out bounds each wait, not the whole transfer, so a slow peer that keeps taking bytes
// can make it last longer. After a throw, part of `bytes` may already have gone out.
void TSocket::SendAll(std::string_view bytes, std::chrono::milliseconds timeout) {
  while (!bytes.empty()) {
    const TTransfer sent = SendSome(bytes);
    if (sent.Failed()) {
      throw SocketErrorFromCode(sent.Error);
    }
    // A send may take only part: of 1000 bytes with 600 sent, the loop goes on with the last 400.
    // When it would block, Bytes is 0 and nothing is dropped.
    bytes.remove_prefix(sent.Bytes);
    if (sent.WouldBlock() && !Wait(Writable, StreamWait(timeout))) {
      throw EReadTimeout();
    }
  }
  answerAwaited_ = true;
}

// Returns as soon as anything has arrived, possibly less than `size`; 0 for a non-zero `size`
// means that the peer ended the stream.
std::size_t TSocket::Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) {
  // Just after a request its answer cannot be there yet, so the wait comes first; while data
  // keeps coming, it is read without one.
  if (std::exchange(answerAwaited_, false) && !Wait(Readable, StreamWait(timeout))) {
    throw EReadTimeout();
  }
  for (;;) {
    const TTransfer received = ReceiveSome(buffer, size);
    if (!received.WouldBlock()) {
      if (received.Failed()) {
        throw SocketErrorFromCode(received.Error);
      }
      return received.Bytes;
    }
    if (!Wait(Readable, StreamWait(timeout))) {
      throw EReadTimeout();
    }
  }
}

bool TSocket::IsStale() {
  char byte;
  int error = 0;
  // Peeking leaves a waiting byte in place for the next read.
  const long peeked = sys::Receive(handle_, &byte, 1, true, error);
  // Only a socket with nothing to read counts as fresh. A waiting byte (1), the end of the stream
  // (0) and any failure other than WsaWouldBlock all make it stale.
  return peeked >= 0 || error != WsaWouldBlock;
}

}  // namespace net
