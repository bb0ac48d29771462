// Reading one HTTP/1.1 response from a byte source: status line, headers and the framed body.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/byte_source.h"
#include "net/deadline.h"
#include "net/load_limits.h"

namespace net {

// The longest status, header or chunk-size line accepted, line end not counted.
inline constexpr std::size_t MaxLineLength = 16384;

struct THeader {
  std::string Name;   // without surrounding blanks
  std::string Value;  // without surrounding blanks
};

struct TResponseHead {
  std::string StatusLine;  // without its line end; empty when cut short by a close
  int StatusCode = -1;     // the second word read as a decimal number, -1 when it is none
  std::vector<THeader> Headers;
  bool Complete = false;  // the empty line that ends the headers arrived

  // The value of the first header called `name` (compared without regard to case), or nullptr.
  const std::string* Find(std::string_view name) const;
  // The values of every header called one of `names`, in the order they came.
  std::vector<std::string> FindAll(std::initializer_list<std::string_view> names) const;
  // A status from 200 to 299 and no Location header with a value.
  bool IsSuccess() const;
  // The Connection header says "close".
  bool SaysClose() const;
};

// Reads the responses of one connection, one after the other. Its receive block lives as long as
// the connection, so a kept-alive connection costs no allocation per response for it.
class TResponseReader {
 public:
  explicit TResponseReader(TByteSource& source);

  // Starts the next response: its status line and headers, past any interim (1xx) responses before
  // them, except "101", which is final.
  // Until the response ends, each wait lasts at most the read time-out of `limits` (the drain
  // time-out while a failed body is dropped) and never past `deadline` (time_point::max(): none),
  // and the response stays within the size limits of `limits`. Throws EConnClosedGracefully when
  // the source closes before the status line's first byte, EMaxLineLengthExceeded for an overlong
  // line, EResponseTooLarge past the head limit and EReadTimeout when time runs out.
  TResponseHead ReadHead(const TLoadLimits& limits, TLoadClock::time_point deadline);

  // The body that `head` announces, byte for byte. A success returns it, also when a close cut it
  // short, except a chunked body cut short (EConnClosedGracefully); a body past the size limit
  // gives EResponseTooLarge and an unreadable length EInvalidContentLength or EInvalidChunkSize.
  // For a failure the body is read and dropped as it comes, up to the same limits, then
  // EHttpProtocolError carries the status line; a success that closed before its headers ended
  // gives EUndefinedSituation.
  std::string ReadBody(const TResponseHead& head);

  // After ReadBody (also when it threw the status line): whether the connection may carry the
  // next request, i.e. the body ended where its framing said, the peer did not close, and the
  // response did not ask for the connection to be closed.
  bool ConnectionReusable() const { return reusable_; }

  // Whether any byte of the response that ReadHead began has arrived.
  bool ResponseBegan() const { return began_; }

  // Whether bytes have arrived past what was read so far.
  bool HasUnread() const { return Buffered() > 0; }

 private:
  enum class TBodyEnd { Framed, Closed, ChunkedCutShort };
  class TBody;

  std::size_t Receive(char* buffer, std::size_t size);
  bool Fill();
  bool ReadLine(std::string& line);
  // The body so far plus `more` bytes must stay within the body limit.
  void CheckBody(std::uint64_t more) const;
  // The body readers keep what they read in `*out`, or drop it when `out` is null.
  bool ReadExact(std::uint64_t count, TBody* out);
  void ReadToClose(TBody* out);
  TBodyEnd ReadChunked(TBody* out);
  TBodyEnd ReadFramedBody(const TResponseHead& head, TBody* out);
  void Drain(const TResponseHead& head);
  bool EndsCleanly(TBodyEnd end, const TResponseHead& head) const;
  std::size_t Buffered() const { return end_ - start_; }
  std::string_view Pending() const { return {buffer_.get() + start_, Buffered()}; }
  void Consume(std::size_t count);

  TByteSource& source_;
  TLoadLimits limits_{};
  TLoadClock::time_point deadline_ = TLoadClock::time_point::max();
  std::chrono::milliseconds wait_{0};  // the time-out of the phase being read
  // Received bytes not yet taken; [start_, end_) of a fixed block, so that a read lands in it
  // directly and nothing is initialised for nothing.
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::uint64_t taken_ = 0;      // bytes taken off the connection, ever
  std::uint64_t bodyStart_ = 0;  // taken_ where the present body began
  bool closed_ = false;
  bool began_ = false;
  bool reusable_ = false;
};

}  // namespace net
