#include "net/response_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "net/ascii_case.h"
#include "net/errors.h"

namespace net {

namespace {

constexpr std::size_t ReceiveChunk = 65536;
// What one head line costs besides its bytes: the entry that keeps it as a header.
constexpr std::size_t StoredLineCost = sizeof(THeader);
// A body of unknown length is kept in blocks of this size.
constexpr std::size_t BodyBlock = std::size_t{1} << 20;
static_assert(MaxLineLength + 2 < ReceiveChunk / 2);
constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// The second blank-separated word of the status line as a decimal number, or -1.
int ParseStatusCode(std::string_view statusLine) {
  std::string_view rest = Trim(statusLine);
  const std::size_t firstEnd = std::min(rest.find_first_of(" \t"), rest.size());
  rest = Trim(rest.substr(firstEnd));
  const std::string_view word = rest.substr(0, std::min(rest.find_first_of(" \t"), rest.size()));
  if (word.empty() || word.size() > 9) {
    return -1;
  }
  int code = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') {
      return -1;
    }
    code = code * 10 + (c - '0');
  }
  return code;
}

// A 1xx response that comes before the final one and is skipped: a head without a body, whatever
// its reason phrase ("100 Continue", "103 Early Hints"...). A switch of protocols was never asked
// for, so "101" ends the exchange as a final response that failed.
bool IsInterim(int statusCode) {
  return statusCode >= 100 && statusCode <= 199 && statusCode != 101;
}

// Digits in `base` (10 or 16), saturating instead of overflowing; nullopt when `text` is no such
// number.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, unsigned base) {
  if (text.empty()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f') {
      digit = static_cast<unsigned>(LowerAscii(c) - 'a' + 10);
    } else {
      return std::nullopt;
    }
    value = value > (Unlimited - digit) / base ? Unlimited : value * base + digit;
  }
  return value;
}

// `line` holds a colon; the name is what stands before the first one.
THeader ParseHeader(std::string_view line) {
  const std::size_t colon = line.find(':');
  return {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))};
}

// Plain decimal digits; also a list of such numbers that are all the same, as a header repeated
// by a proxy gives ("5, 5", or the header twice). Anything else is nullopt.
std::optional<std::uint64_t> ParseContentLength(const std::vector<std::string>& values) {
  std::optional<std::uint64_t> length;
  for (const std::string& value : values) {
    std::string_view rest = value;
    for (;;) {
      const std::size_t comma = std::min(rest.find(','), rest.size());
      const std::optional<std::uint64_t> number = ParseUnsigned(Trim(rest.substr(0, comma)), 10);
      if (!number || (length && *length != *number)) {
        return std::nullopt;
      }
      length = number;
      if (comma == rest.size()) {
        break;
      }
      rest.remove_prefix(comma + 1);
    }
  }
  return length;
}

// Hex digits, blanks around them allowed, then optionally ";" and an extension.
std::optional<std::uint64_t> ParseChunkSize(std::string_view line) {
  return ParseUnsigned(Trim(line.substr(0, line.find(';'))), 16);
}

}  // namespace

// The body as it arrives. A body whose length is known (and within the limit) goes into one
// string reserved once; any other is gathered in fixed blocks joined once at its end, so that a
// body stopped at the limit has never held more than the limit and one block: a string grown by
// doubling would hold its old and new copies at once.
class TResponseReader::TBody {
 public:
  void Reserve(std::size_t size) { blocks_.emplace_back().reserve(size); }

  // Room for up to `wanted` bytes at the end, to be cut back to what arrived with Keep.
  std::pair<char*, std::size_t> Room(std::size_t wanted) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
      blocks_.emplace_back().reserve(BodyBlock);
    }
    std::string& last = blocks_.back();
    const std::size_t before = last.size();
    const std::size_t room = std::min(wanted, last.capacity() - before);
    last.resize(before + room);
    return {last.data() + before, room};
  }

  // Of the room last given, `kept` bytes hold data.
  void Keep(std::size_t room, std::size_t kept) {
    blocks_.back().resize(blocks_.back().size() - room + kept);
  }

  void Append(std::string_view data) {
    while (!data.empty()) {
      const auto [at, room] = Room(data.size());
      std::memcpy(at, data.data(), room);
      data.remove_prefix(room);
    }
  }

  std::string Take() {
    if (blocks_.size() == 1) {
      return std::move(blocks_.front());
    }
    std::size_t size = 0;
    for (const std::string& block : blocks_) {
      size += block.size();
    }
    std::string whole;
    whole.reserve(size);
    for (std::string& block : blocks_) {
      whole += block;
      std::string().swap(block);
    }
    return whole;
  }

 private:
  std::vector<std::string> blocks_;
};

TResponseReader::TResponseReader(TByteSource& source)
    : source_(source), buffer_(std::make_unique_for_overwrite<char[]>(ReceiveChunk)) {}

const std::string* TResponseHead::Find(std::string_view name) const {
  for (const THeader& header : Headers) {
    if (EqualsNoCase(header.Name, name)) {
      return &header.Value;
    }
  }
  return nullptr;
}

std::vector<std::string> TResponseHead::FindAll(
    std::initializer_list<std::string_view> names) const {
  std::vector<std::string> values;
  for (const THeader& header : Headers) {
    if (std::any_of(names.begin(), names.end(),
                    [&header](std::string_view name) { return EqualsNoCase(header.Name, name); })) {
      values.push_back(header.Value);
    }
  }
  return values;
}

bool TResponseHead::IsSuccess() const {
  const std::string* location = Find("Location");
  return StatusCode >= 200 && StatusCode <= 299 && (!location || location->empty());
}

bool TResponseHead::SaysClose() const {
  const std::string* connection = Find("Connection");
  return connection && EqualsNoCase(*connection, "close");
}

TResponseHead TResponseReader::ReadHead(const TLoadLimits& limits,
                                        TLoadClock::time_point deadline) {
  limits_ = limits;
  deadline_ = deadline;
  wait_ = limits.ReadTimeout;
  reusable_ = false;
  began_ = Buffered() > 0;
  std::size_t headCost = 0;
  const auto count = [&](const std::string& line) {
    headCost += line.size() + StoredLineCost;
    if (headCost > limits_.MaxHeadBytes) {
      throw EResponseTooLarge();
    }
  };
  for (;;) {
    TResponseHead head;
    std::string line;
    if (!ReadLine(line)) {
      if (line.empty()) {
        throw EConnClosedGracefully();
      }
      // A status line the close cut short is no status line at all.
      return head;
    }
    count(line);
    head.StatusLine = line;
    head.StatusCode = ParseStatusCode(line);
    while (ReadLine(line)) {
      count(line);
      if (line.empty()) {
        head.Complete = true;
        break;
      }
      // A line without a colon is no header; keeping it would only confuse the lookups.
      if (line.find(':') != std::string::npos) {
        head.Headers.push_back(ParseHeader(line));
      }
    }
    if (!IsInterim(head.StatusCode)) {
      return head;
    }
  }
}

std::string TResponseReader::ReadBody(const TResponseHead& head) {
  reusable_ = false;
  const bool success = head.IsSuccess();
  if (!head.Complete) {
    if (success) {
      throw EUndefinedSituation();
    }
    throw EHttpProtocolError(head.StatusLine);
  }
  bodyStart_ = taken_;
  // After a switch of protocols nothing more on the connection is HTTP: no body to drop, and no
  // next request.
  if (!success && head.StatusCode != 101) {
    Drain(head);
  }
  if (!success) {
    throw EHttpProtocolError(head.StatusLine);
  }
  TBody body;
  const TBodyEnd end = ReadFramedBody(head, &body);
  reusable_ = EndsCleanly(end, head);
  if (end == TBodyEnd::ChunkedCutShort) {
    throw EConnClosedGracefully();
  }
  return body.Take();
}

void TResponseReader::Drain(const TResponseHead& head) {
  wait_ = limits_.DrainTimeout;
  try {
    reusable_ = EndsCleanly(ReadFramedBody(head, nullptr), head);
  } catch (const EUnreadableResponse&) {
    // The status line tells the user why the request failed; that its body could not be read to
    // the end only costs the connection.
  }
}

bool TResponseReader::EndsCleanly(TBodyEnd end, const TResponseHead& head) const {
  return end == TBodyEnd::Framed && !closed_ && Buffered() == 0 && !head.SaysClose();
}

TResponseReader::TBodyEnd TResponseReader::ReadFramedBody(const TResponseHead& head, TBody* out) {
  if (head.StatusCode == 204) {
    return TBodyEnd::Framed;
  }
  const std::vector<std::string> lengthValues = head.FindAll({"Content-Length"});
  std::optional<std::uint64_t> length;
  if (!lengthValues.empty()) {
    length = ParseContentLength(lengthValues);
    if (!length) {
      throw EInvalidContentLength();
    }
  }
  if (length && *length > 0) {
    // A length past the limit fails at once rather than after the limit's worth of waiting.
    CheckBody(*length);
    if (out) {
      out->Reserve(static_cast<std::size_t>(*length));
    }
    return ReadExact(*length, out) ? TBodyEnd::Framed : TBodyEnd::Closed;
  }
  const std::string* transferEncoding = head.Find("Transfer-Encoding");
  if (transferEncoding && ContainsNoCase(*transferEncoding, "chunked")) {
    return ReadChunked(out);
  }
  if (!length) {
    ReadToClose(out);
    return TBodyEnd::Closed;
  }
  // A length of 0: nothing follows the headers.
  return TBodyEnd::Framed;
}

TResponseReader::TBodyEnd TResponseReader::ReadChunked(TBody* out) {
  std::string line;
  for (;;) {
    if (!ReadLine(line)) {
      return TBodyEnd::ChunkedCutShort;
    }
    const std::optional<std::uint64_t> size = ParseChunkSize(line);
    if (!size) {
      throw EInvalidChunkSize();
    }
    if (*size == 0) {
      break;
    }
    CheckBody(*size);
    if (!ReadExact(*size, out) || !ReadLine(line)) {
      return TBodyEnd::ChunkedCutShort;
    }
  }
  // Trailer lines up to the empty line; the data is complete, so a close here loses nothing.
  while (ReadLine(line) && !line.empty()) {
    CheckBody(0);
  }
  CheckBody(0);
  return TBodyEnd::Framed;
}

void TResponseReader::CheckBody(std::uint64_t more) const {
  const std::uint64_t sofar = taken_ - bodyStart_;
  if (sofar > limits_.MaxBodyBytes || more > limits_.MaxBodyBytes - sofar) {
    throw EResponseTooLarge();
  }
}

std::size_t TResponseReader::Receive(char* buffer, std::size_t size) {
  const std::size_t received = source_.Receive(buffer, size, NextWait(wait_, deadline_));
  if (received == 0) {
    closed_ = true;
  } else {
    began_ = true;
  }
  return received;
}

bool TResponseReader::Fill() {
  if (closed_) {
    return false;
  }
  // What is pending here is at most a line within the limit, under half the block, so moving it
  // to the front always leaves a good read's worth of room.
  if (ReceiveChunk - end_ < ReceiveChunk / 2 && start_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start_, Buffered());
    end_ -= start_;
    start_ = 0;
  }
  const std::size_t received = Receive(buffer_.get() + end_, ReceiveChunk - end_);
  end_ += received;
  return received > 0;
}

void TResponseReader::Consume(std::size_t count) {
  start_ += count;
  taken_ += count;
  if (start_ == end_) {
    start_ = end_ = 0;
  }
}

bool TResponseReader::ReadLine(std::string& line) {
  std::size_t scanned = 0;
  for (;;) {
    const std::size_t lineFeed = Pending().find('\n', scanned);
    if (lineFeed != std::string_view::npos) {
      std::size_t length = lineFeed;
      if (length > 0 && Pending()[length - 1] == '\r') {
        --length;
      }
      if (length > MaxLineLength) {
        throw EMaxLineLengthExceeded();
      }
      line.assign(Pending().substr(0, length));
      Consume(lineFeed + 1);
      return true;
    }
    // One byte more than the limit may still be the CR before the line feed.
    if (Buffered() > MaxLineLength + 1) {
      throw EMaxLineLengthExceeded();
    }
    scanned = Buffered();
    if (!Fill()) {
      line.assign(Pending());
      Consume(Buffered());
      return false;
    }
  }
}

bool TResponseReader::ReadExact(std::uint64_t count, TBody* out) {
  const std::size_t fromBuffer =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, Buffered()));
  if (out) {
    out->Append(Pending().substr(0, fromBuffer));
  }
  Consume(fromBuffer);
  count -= fromBuffer;
  if (!out) {
    while (count > 0) {
      if (!Fill()) {
        return false;
      }
      const std::size_t dropped =
          static_cast<std::size_t>(std::min<std::uint64_t>(count, Buffered()));
      Consume(dropped);
      count -= dropped;
    }
    return true;
  }
  // The rest goes straight into `out`, without passing through the line buffer (if a read throws,
  // `out` is dropped with the failed response).
  while (count > 0) {
    if (closed_) {
      return false;
    }
    const auto [at, room] =
        out->Room(static_cast<std::size_t>(std::min<std::uint64_t>(count, ReceiveChunk)));
    const std::size_t received = Receive(at, room);
    out->Keep(room, received);
    if (received == 0) {
      return false;
    }
    taken_ += received;
    count -= received;
  }
  return true;
}

void TResponseReader::ReadToClose(TBody* out) {
  do {
    CheckBody(Buffered());
    if (out) {
      out->Append(Pending());
    }
    Consume(Buffered());
  } while (Fill());
}

}  // namespace net
