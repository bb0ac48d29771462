// A scripted HTTP server on loopback, for tests of anything that loads pages.
//
// The server binds 127.0.0.1 on a port the system picks and serves on a thread of its own until
// it is destroyed (or Stop() is called). Made with a TLS identity, it speaks HTTPS: each
// connection begins with the TLS handshake (one that fails ends the script) and every step's
// bytes go through TLS. It knows nothing of HTTP: each accepted connection follows a script, a
// list of steps run in order:
//
//   ReadRequest()   wait for a request head (everything up to and including the first empty line,
//                   CR LF CR LF) and record its exact bytes; a client that closes first ends the
//                   script.
//   ReadBytes(n)    wait for exactly n bytes, as a binary protocol (SOCKS) sends them, and record
//                   them as a request; a client that closes first ends the script.
//   Send(bytes)     send the bytes as they are: a whole response, a piece of one, or garbage.
//   Sleep(d)        wait d before the next step (Stop() cuts it short).
//   Close()         close the connection gracefully (FIN, whatever the client sent unread), over
//                   TLS without close_notify; the script ends.
//   CloseNotify()   over TLS, send close_notify and close; over plain TCP, Close(). The script
//                   ends.
//   Reset()         close with SO_LINGER 0, so the client sees a reset (RST); the script ends.
//   KeepOpen()      leave the connection open, unanswered, until the server stops, and go on to
//                   the next connection; the script ends.
//   ServeForever(r) answer every request head that arrives with the bytes r, until the client
//                   closes the connection or the server stops.
//   SendForever(b)  send the bytes b again and again, as fast as the client takes them, until the
//                   client closes the connection or the server stops: a response that never ends.
//   Drip(b, d)      send the bytes b one at a time, waiting d before each.
//
// A script that ends without Close, Reset or KeepOpen closes the connection gracefully.
// Connection n (counted from 0) follows scripts[n]; connections after the last script follow the
// last script again, so a single ServeForever script serves any number of connections.
//
// Connections are served one after the other on the server's thread: a client's second
// connection is accepted only once the first one's script has ended (KeepOpen ends it at once).
//
// Example: one kept-alive connection that answers two requests, then a reset on the next one.
//
//   testsupport::TScriptedServer server({
//       {ReadRequest(), Send(HttpResponse("HTTP/1.1 200 OK", "one")),
//        ReadRequest(), Send(HttpResponse("HTTP/1.1 200 OK", "two"))},
//       {ReadRequest(), Reset()},
//   });
//   client.Get(server.Url("/index"));
//   EXPECT_EQ(server.Requests()[0].Head, "GET /index HTTP/1.1\r\n...");
//
// The server records every request head it read (with the connection it came on), the number
// of connections accepted and, over TLS, every completed handshake. WaitForFinishedScripts() lets a
// test wait until the server has, say, closed a connection before the client goes on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/loopback_socket.h"
#include "tests/support/server_stream.h"
#include "tests/support/test_certificates.h"

namespace testsupport {

struct TStep {
  enum class TKind {
    ReadRequest,
    ReadBytes,
    Send,
    Sleep,
    Close,
    CloseNotify,
    Reset,
    KeepOpen,
    ServeForever,
    SendForever,
    Drip
  };
  TKind Kind;
  std::string Bytes;                      // Send, ServeForever, SendForever, Drip
  std::chrono::milliseconds Duration{0};  // Sleep, Drip
  std::size_t Count = 0;                  // ReadBytes
};

TStep ReadRequest();
TStep ReadBytes(std::size_t count);
TStep Send(std::string bytes);
TStep Sleep(std::chrono::milliseconds duration);
TStep Close();
TStep CloseNotify();
TStep Reset();
TStep KeepOpen();
TStep ServeForever(std::string response);
TStep SendForever(std::string bytes);
TStep Drip(std::string bytes, std::chrono::milliseconds interval);

using TScript = std::vector<TStep>;

// Whether the client can see `script` here as it is written. Wine closes a socket told to reset
// now with a reset, now gracefully, so there a script with Reset() cannot show what a reset does:
// the Windows tests' emulator sets QUOTVANE_TEST_NO_RESETS, and every case of a reset is passed
// over then.
bool PlayableHere(const TScript& script);

struct TRecordedRequest {
  int Connection;    // 0 for the first connection accepted
  std::string Head;  // the exact bytes, up to and including CR LF CR LF (or as ReadBytes read them)
};

struct TRecordedHandshake {
  int Connection;
  std::string ServerName;  // what the client sent as SNI, empty for none
  bool Resumed;            // the client resumed an earlier session
};

class TScriptedServer {
 public:
  // Starts serving at once on `port` (0: one the system picks); `scripts` must not be empty.
  explicit TScriptedServer(std::vector<TScript> scripts, std::uint16_t port = 0);
  // The same over TLS, presenting `identity`.
  TScriptedServer(TTlsIdentity identity, std::vector<TScript> scripts, std::uint16_t port = 0);
  // Stops the server: every wait ends, every connection is closed, the thread is joined.
  ~TScriptedServer();
  TScriptedServer(const TScriptedServer&) = delete;
  TScriptedServer& operator=(const TScriptedServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // "127.0.0.1:<port>", the Host header a client sends to this server.
  std::string HostHeader() const;
  // "http://127.0.0.1:<port>" (https:// over TLS) followed by `target` (which starts with "/").
  std::string Url(std::string_view target) const;

  int ConnectionCount() const;
  std::vector<TRecordedRequest> Requests() const;
  std::vector<TRecordedHandshake> Handshakes() const;
  // Waits until `count` connections have finished their scripts (or ended them by KeepOpen);
  // false when `timeout` passes first.
  bool WaitForFinishedScripts(int count,
                              std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  // Ends serving early; the destructor calls it too.
  void Stop();

 private:
  TScriptedServer(std::vector<TScript> scripts, std::uint16_t port,
                  std::optional<TTlsIdentity> tls);
  void Serve();
  void RunScript(int connection, TServerStream& stream);
  bool ReadRequestHead(int connection, TServerStream& stream, std::string& pending);
  bool ReadCount(int connection, TServerStream& stream, std::string& pending, std::size_t count);
  // Reads more of the client's bytes into `pending`; false when the client closed first.
  static bool ReadMore(TServerStream& stream, std::string& pending);
  void Record(int connection, std::string bytes);
  // Waits until `socket` is ready for `events` or the server stops; false when it stops or the
  // wait times out (a negative timeout never does).
  bool WaitFor(const net::TSocket& socket, short events, std::chrono::milliseconds timeout) const;
  // False when the server stops before `duration` has passed.
  bool SleepUnlessStopped(std::chrono::milliseconds duration) const;

  std::vector<TScript> scripts_;
  std::optional<TTlsIdentity> tls_;
  net::TSocket listener_;
  net::TSocket stopRead_;  // a byte sent to stopWrite_ ends every wait
  net::TSocket stopWrite_;
  std::uint16_t port_ = 0;
  std::vector<net::TSocket> keptOpen_;  // only the server thread touches it until it is joined

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int connectionCount_ = 0;
  int finishedScripts_ = 0;
  std::vector<TRecordedRequest> requests_;
  std::vector<TRecordedHandshake> handshakes_;

  std::thread thread_;
};

}  // namespace testsupport
