// A TCP socket that owns its system handle: the client's connection to the site, and the
// listeners and connections of the sample site and the test servers. It is non-blocking for its
// whole life; every wait is one poll with a time-out.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "net/address.h"
#include "net/byte_stream.h"
#include "net/deadline.h"
#include "net/sys/system_socket.h"

namespace net {

class TSocket final : public TByteStream {
 public:
  // What a socket is waited for (either or both).
  static constexpr short Readable = sys::Readable;
  static constexpr short Writable = sys::Writable;
  // With Writable, for a socket whose connection is under way: a failed connection ends the wait
  // on every system (see ConnectFailure).
  static constexpr short Connecting = sys::Connecting;

  // One step of a transfer that does not wait: bytes moved, or the failure's code.
  struct TTransfer {
    std::size_t Bytes = 0;
    int Error = 0;  // 0, WsaWouldBlock when nothing could move yet, or the failure
    bool WouldBlock() const { return Error == WsaWouldBlock; }
    bool Failed() const { return Error != 0 && !WouldBlock(); }
  };

  // One socket of a wait on several.
  struct TWaitEntry {
    const TSocket* Socket = nullptr;
    short Events = 0;
    short Ready = 0;  // set by WaitAny
    // Set by WaitAny for a Connecting entry whose failure the wait had to take from the socket to
    // see it; ConnectResult() tells otherwise.
    int ConnectFailure = 0;
  };

  TSocket() = default;
  ~TSocket() override;
  TSocket(TSocket&& other) noexcept;
  TSocket& operator=(TSocket&& other) noexcept;
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;

  // Connects to the addresses as current clients do: the first one at once, the next one when
  // none has connected within a short while or the one before failed, the first connection made
  // wins and the others are closed. Each address has at most `timeout` to connect (zero or
  // negative: the system's own limit), and none past `deadline`, the load's. Throws the last
  // failure when none connects; a time-out is ESocketError 10060.
  static TSocket ConnectToAny(const std::vector<TAddress>& addresses,
                              std::chrono::milliseconds timeout,
                              TLoadClock::time_point deadline = TLoadClock::time_point::max());

  // A socket whose connection to `address` has begun and may not have ended yet: Wait for
  // Writable, then ConnectResult(). Throws ESocketError when it cannot even begin.
  static TSocket StartConnect(const TAddress& address);
  // After StartConnect, once the socket is writable: 0 when connected, otherwise why not.
  int ConnectResult() const;

  // A socket bound to `address` (port 0: one the system picks), listening when `backlog` is 0
  // or more. `reuseAddress` lets it take a port that earlier connections still hold in TIME_WAIT.
  // Throws ESocketError when the address cannot be had.
  static TSocket Bind(const TAddress& address, int backlog, bool reuseAddress = false);
  // A connection waiting on this listener, or an empty socket when none is (or accepting failed:
  // `error` tells, WsaWouldBlock for none).
  TSocket Accept(int& error) const;
  // Two sockets connected to each other over loopback: writing to one wakes a wait on the other.
  static std::pair<TSocket, TSocket> ConnectedPair();
  // Takes over a socket that the process was handed already open (by a service manager); it is
  // made non-blocking here.
  static TSocket Adopt(sys::THandle handle);

  bool IsOpen() const { return handle_ != sys::NoHandle; }
  void Close();
  TAddress LocalAddress() const;

  TTransfer SendSome(std::string_view bytes);
  // Bytes == 0 with Error == 0: the peer ended the stream.
  TTransfer ReceiveSome(char* buffer, std::size_t size);
  // Waits once until the socket is ready for `events`, at most `timeout` (negative: without
  // limit, zero: not at all); false when the time ran out.
  bool Wait(short events, std::chrono::milliseconds timeout) const;
  // The same over several sockets: the number of entries ready, 0 when the time ran out.
  static int WaitAny(std::span<TWaitEntry> entries, std::chrono::milliseconds timeout);

  void ShutdownSend();
  void ShutdownBoth();
  // Closing the socket then resets the connection (RST) instead of ending it.
  void AbortOnClose();
  // Sends each write at once rather than holding it back to join the next.
  void SendAtOnce();

  // TByteStream: waits are polls bounded by `timeout` (zero or negative: without limit).
  void SendAll(std::string_view bytes, std::chrono::milliseconds timeout) override;
  std::size_t Receive(char* buffer, std::size_t size, std::chrono::milliseconds timeout) override;
  bool IsStale() override;
  bool PeerGone() const override { return peerGone_; }

 private:
  explicit TSocket(sys::THandle handle) : handle_(handle) {}
  // Notes a failed transfer's `code`: one that says the peer ended or broke the connection.
  void NoteFailure(int code);

  sys::THandle handle_ = sys::NoHandle;
  bool peerGone_ = false;
  bool answerAwaited_ = false;  // bytes went out, and nothing was received since
};

}  // namespace net
