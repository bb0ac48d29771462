/*
 * Serves HTTP from one background thread that waits on a wake-up socket, the listener and the
 * connections together. Each round of Serve closes what has expired, waits, hands the ready
 * connections to Read or Flush, and accepts new ones last. Read passes what it received to Answer,
 * which appends responses to Out; Flush sends them and starts the orderly end of a connection.
 * Read and Flush return false when the connection is to be dropped. Stop wakes the thread with one
 * byte and joins it.
 */
#include "demo/http_server.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "demo/http_request.h"
#include "net/errors.h"
#include "net/socket_error.h"

namespace demo {

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::size_t MaxHeadSize = 64 * 1024;
// How long a connection that the server ends waits for the client to close its side.
constexpr std::chrono::milliseconds Linger(1000);
// Connections accepted in one go, so that a flood of new ones cannot keep the others waiting.
constexpr int AcceptBatch = 64;

std::string_view Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Not Implemented";
  }
}

std::string ErrorBody(int status) {
  return "<html><body><h1>" + std::to_string(status) + " " + std::string(Reason(status)) +
         "</h1></body></html>\n";
}

struct TResponse {
  int Status;
  std::string Body;
  bool SendBody = true;  // false answers HEAD: the headers describe a body that is not sent
};

std::string Serialize(const TResponse& response, const std::string& visitor, bool keepAlive) {
  std::string out = "HTTP/1.1 " + std::to_string(response.Status) + " ";
  out += Reason(response.Status);
  out += "\r\nServer: quotvane-demo-site\r\nContent-Type: text/html; charset=windows-1251\r\n";
  out += "Content-Length: " + std::to_string(response.Body.size()) + "\r\n";
  // VisitorFor supplies the id, so it is 16 lower-case hex digits and needs no escaping in the
  // header.
  out += "Set-Cookie: visitor=" + visitor + "; Path=/\r\n";
  if (response.Status == 405) {
    out += "Allow: GET, HEAD\r\n";
  }
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (response.SendBody) {
    out += response.Body;
  }
  return out;
}

bool IsVisitorId(std::string_view id) {
  return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}
}  // namespace

// One client's state, owned by connections_. Bytes pass from In through Waiting to Out, and
// BodyToDrop is above zero only while Waiting holds the request that the body belongs to.
struct THttpServer::TConnection {
  explicit TConnection(net::TSocket socket) : Socket(std::move(socket)) {}

  net::TSocket Socket;
  std::string In;   // received, not yet answered
  std::string Out;  // to send, from Sent on
  std::size_t Sent = 0;
  std::optional<THttpRequest> Waiting;  // answered once its body has been dropped
  std::uint64_t BodyToDrop = 0;
  bool PeerEnded = false;  // the client ended its side: answer what it asked, then close
  bool Ending = false;     // closes once Out has gone
  // The server has ended its side and drops what still comes until the client closes: closing a
  // socket with unread bytes resets the connection, which can destroy the response on its way.
  bool Lingering = false;
  TClock::time_point Active = TClock::now();  // when a byte last moved, or lingering began

  bool Sending() const { return Sent < Out.size(); }
  // A partly received head or body counts as busy, so such a connection is not the first choice
  // when room is needed.
  bool Idle() const { return In.empty() && !Sending() && !Waiting && !Lingering; }
  TClock::time_point ClosesAt(const TServerOptions& options) const {
    return Active + (Lingering ? Linger : options.IdleTimeout);
  }
};

THttpServer::THttpServer(const net::TAddress& address, THandler handler, TServerOptions options)
    : handler_(std::move(handler)), options_(std::move(options)) {
  try {
    listener_ = net::TSocket::Bind(address, 128, true);
  } catch (const net::ESocketError& error) {
    throw EListenError("cannot listen on " + address.ToString() + ": " +
                       net::SocketErrorText(error.Code()));
  }
  Start();
}

THttpServer::THttpServer(std::uint16_t port, THandler handler, TServerOptions options)
    : THttpServer(net::LoopbackAddress(port), std::move(handler), std::move(options)) {}

THttpServer::THttpServer(net::TSocket listener, THandler handler, TServerOptions options)
    : handler_(std::move(handler)), options_(std::move(options)), listener_(std::move(listener)) {
  Start();
}

// The thread starts last because Serve uses the listener and wakeRead_ from its first round.
void THttpServer::Start() {
  address_ = listener_.LocalAddress();
  std::tie(wakeRead_, wakeWrite_) = net::TSocket::ConnectedPair();
  thread_ = std::thread([this] { Serve(); });
}

THttpServer::~THttpServer() {
  Stop();
}

// Calling it again does nothing, so the destructor may follow an explicit Stop. It must not run on
// the server's own thread, in the handler or OnIdle, since a thread cannot join itself.
void THttpServer::Stop() {
  if (!thread_.joinable()) {
    return;
  }
  wakeWrite_.SendSome(std::string_view("\0", 1));
  thread_.join();
}

// The counters are loaded one after another, so together they need not describe a single moment.
TServerStats THttpServer::Stats() const {
  return {connectionCount_.load(), requestCount_.load(), visitorRequestCount_.load(),
          idleClosedCount_.load()};
}

void THttpServer::Serve() {
  TClock::time_point lastInUse = TClock::now();
  std::vector<net::TSocket::TWaitEntry> entries;
  for (;;) {
    const TClock::time_point now = TClock::now();
    std::erase_if(connections_, [&](const std::unique_ptr<TConnection>& c) {
      if (now < c->ClosesAt(options_)) {
        return false;
      }
      if (!c->Lingering) {
        ++idleClosedCount_;
      }
      return true;
    });
    TClock::time_point wake = TClock::time_point::max();
    if (!connections_.empty()) {
      lastInUse = now;
    } else if (options_.ExitWhenIdle.count() > 0 && listener_.IsOpen()) {
      if (now - lastInUse >= options_.ExitWhenIdle) {
        // With the listener closed this branch is not entered again, so OnIdle is called at most
        // once. The thread itself goes on waiting until Stop.
        listener_.Close();
        if (options_.OnIdle) {
          options_.OnIdle();
        }
      } else {
        wake = lastInUse + options_.ExitWhenIdle;
      }
    }

    entries.clear();
    // The code after the wait relies on this order: wake-up socket at 0, listener at 1 while it is
    // open, then the connections from `first` on, in the order of connections_.
    entries.push_back({&wakeRead_, net::TSocket::Readable});
    const bool accepting = listener_.IsOpen();
    if (accepting) {
      entries.push_back({&listener_, net::TSocket::Readable});
    }
    const std::size_t first = entries.size();
    // A connection with unsent output is not read from, so a client that leaves its answers unread
    // cannot make Out grow further.
    for (const auto& c : connections_) {
      entries.push_back(
          {&c->Socket, c->Sending() ? net::TSocket::Writable : net::TSocket::Readable});
      wake = std::min(wake, c->ClosesAt(options_));
    }
    // Rounded up, because 0.4 ms cut to 0 would make the loop spin until the deadline; it becomes
    // 1 ms instead.
    const auto timeout = wake == TClock::time_point::max()
                             ? std::chrono::milliseconds(-1)
                             : std::max(std::chrono::ceil<std::chrono::milliseconds>(wake - now),
                                        std::chrono::milliseconds(0));
    net::TSocket::WaitAny(entries, timeout);
    if (entries[0].Ready != 0) {
      break;
    }

    // connections_ keeps its order and size during the loop, so that index i still matches its
    // entry. Those not moved to `open` are destroyed by the assignment. Accepting comes afterwards
    // because it adds and erases connections.
    std::vector<std::unique_ptr<TConnection>> open;
    open.reserve(connections_.size() + AcceptBatch);
    for (std::size_t i = 0; i < connections_.size(); ++i) {
      TConnection& c = *connections_[i];
      const short ready = entries[first + i].Ready;
      if (ready == 0 || ((ready & net::TSocket::Writable) ? Flush(c) : Read(c))) {
        open.push_back(std::move(connections_[i]));
      }
    }
    connections_ = std::move(open);
    if (accepting && entries[1].Ready != 0) {
      AcceptWaiting();
    }
  }
  // Closing ends every connection, whatever its client was doing.
  connections_.clear();
}

void THttpServer::AcceptWaiting() {
  for (int i = 0; i < AcceptBatch; ++i) {
    int error = 0;
    net::TSocket socket = listener_.Accept(error);
    if (!socket.IsOpen()) {
      // Out of descriptors: the longest idle connection makes room for the next try.
      if (error != net::WsaWouldBlock && !connections_.empty()) {
        CloseLongestIdle();
      }
      return;
    }
    ++connectionCount_;
    // Room is made before the new one is added, so a limit of 1 or more is not exceeded.
    if (connections_.size() >= options_.MaxConnections) {
      CloseLongestIdle();
    }
    connections_.push_back(std::make_unique<TConnection>(std::move(socket)));
  }
}

void THttpServer::CloseLongestIdle() {
  // The longest idle of the idle ones, or of all when every one is busy.
  auto longest = connections_.end();
  for (auto c = connections_.begin(); c != connections_.end(); ++c) {
    // Idle beats busy whatever the times; between two of a kind, the one with the older Active is
    // chosen.
    if (longest == connections_.end() || ((*c)->Idle() && !(*longest)->Idle()) ||
        ((*c)->Idle() == (*longest)->Idle() && (*c)->Active < (*longest)->Active)) {
      longest = c;
    }
  }
  if (longest != connections_.end()) {
    connections_.erase(longest);
    ++idleClosedCount_;
  }
}

bool THttpServer::Read(TConnection& c) {
  char buffer[16384];
  const net::TSocket::TTransfer received = c.Socket.ReceiveSome(buffer, sizeof buffer);
  if (received.WouldBlock()) {
    return true;
  }
  if (received.Failed()) {
    return false;
  }
  c.Active = TClock::now();
  // Zero bytes mean the client has ended its side; the connection stays only while something is
  // left to send.
  if (received.Bytes == 0) {
    c.PeerEnded = true;
    return c.Sending();
  }
  if (c.Lingering) {
    return true;
  }
  std::string_view bytes(buffer, received.Bytes);
  // Body bytes are dropped before they reach In, so a long body takes no memory. With 20000 to
  // drop, a full read of 16384 leaves 3616 for the next one, and what follows them is the next
  // request.
  const auto dropped =
      static_cast<std::size_t>(std::min<std::uint64_t>(c.BodyToDrop, bytes.size()));
  c.BodyToDrop -= dropped;
  bytes.remove_prefix(dropped);
  c.In.append(bytes);
  Answer(c);
  return Flush(c);
}

// Loops because one read can bring several requests. When a body is incomplete, Waiting keeps the
// request, and the next call resumes at the BodyToDrop check.
void THttpServer::Answer(TConnection& c) {
  while (!c.Ending) {
    if (!c.Waiting) {
      // Blank lines before a request are allowed and skipped.
      c.In.erase(0, std::min(c.In.find_first_not_of("\r\n"), c.In.size()));
      const std::optional<THeadEnd> end = FindHeadEnd(c.In);
      if (!end) {
        // A head of exactly 65536 bytes may already have three of its four terminator bytes here,
        // 65539 in all; only beyond that is it certainly too long.
        if (c.In.size() > MaxHeadSize + 3) {
          Refuse(c, 431);
        }
        return;
      }
      // A head that arrives complete with its terminator skips the check above, so its length is
      // tested here too.
      if (end->HeadLength > MaxHeadSize) {
        return Refuse(c, 431);
      }
      c.Waiting = ParseRequestHead(std::string_view(c.In).substr(0, end->HeadLength));
      // Erased only after parsing, which reads from a view into In.
      c.In.erase(0, end->HeadLength + end->TerminatorLength);
      if (!c.Waiting) {
        return Refuse(c, 400);
      }
      if (c.Waiting->HasTransferEncoding) {
        return Refuse(c, 501);  // its body's end is unknown, so the connection cannot go on
      }
      const auto dropped =
          static_cast<std::size_t>(std::min<std::uint64_t>(c.Waiting->ContentLength, c.In.size()));
      // With a length of 100 and 30 body bytes already in In, those 30 go now and 70 are left for
      // Read to drop.
      c.In.erase(0, dropped);
      c.BodyToDrop = c.Waiting->ContentLength - dropped;
    }
    if (c.BodyToDrop > 0) {
      return;
    }
    const THttpRequest request = std::move(*c.Waiting);
    c.Waiting.reset();
    TResponse response{405, ErrorBody(405)};
    if (request.Method == "GET" || request.Method == "HEAD") {
      TRoutedPage page = handler_(request.Target);
      // HEAD runs the handler as well, so its Content-Length is the one GET would give.
      response = {page.Status, std::move(page.Body), request.Method == "GET"};
    }
    // Counted before sending, so a client that has its answer also sees it counted.
    ++requestCount_;
    // Appended, so several answers leave in the order of their requests.
    c.Out += Serialize(response, VisitorFor(request.Visitor), request.KeepAlive);
    c.Ending = !request.KeepAlive;
  }
}

// Whatever else was received is discarded, because after a refused request the start of the next
// one is not known.
void THttpServer::Refuse(TConnection& c, int status) {
  ++requestCount_;
  c.Out += Serialize({status, ErrorBody(status)}, VisitorFor({}), false);
  c.In.clear();
  c.Ending = true;
}

bool THttpServer::Flush(TConnection& c) {
  while (c.Sending()) {
    const net::TSocket::TTransfer sent = c.Socket.SendSome(std::string_view(c.Out).substr(c.Sent));
    if (sent.WouldBlock()) {
      return true;
    }
    if (sent.Failed()) {
      return false;
    }
    c.Sent += sent.Bytes;
    c.Active = TClock::now();
  }
  // Reached only when everything has been sent, so ShutdownSend below cannot cut a response short.
  c.Out.clear();
  c.Sent = 0;
  if (c.PeerEnded) {
    return false;
  }
  if (c.Ending && !c.Lingering) {
    c.Socket.ShutdownSend();
    c.Lingering = true;
    c.Active = TClock::now();
  }
  return true;
}

std::string THttpServer::VisitorFor(const std::string& sent) {
  if (IsVisitorId(sent)) {
    // Counts requests with a well-formed id, whether or not this server issued it.
    ++visitorRequestCount_;
    return sent;
  }
  // SplitMix64 of a counter: distinct, unremarkable-looking ids.
  std::uint64_t z = (++nextVisitor_) * 0x9E3779B97F4A7C15ULL;
  // Each step maps 64-bit values one to one, so different counter values give different ids.
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
  z ^= z >> 31U;
  char id[17];
  // Padding with zeros to 16 digits makes each id pass IsVisitorId when the client sends it back;
  // the 17th byte holds the terminator.
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(z));
  return id;
}
}  // namespace demo
