// libFuzzer entry: the first input byte picks how the bytes arrive (piece size, close or stall at
// the end) and whether the size limits are the real ones or small enough for short inputs to
// reach; the rest is what the server sent. Any failure but the known ones is a finding, and so is
// a body larger than what was sent or than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/errors.h"
#include "net/response_reader.h"
#include "tests/net/string_byte_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using nettest::TStringByteSource;
  if (size == 0) {
    return 0;
  }
  const std::size_t piece = data[0] & 0x3f;
  const auto atEnd =
      (data[0] & 0x40) ? TStringByteSource::TAtEnd::Stall : TStringByteSource::TAtEnd::Close;
  const std::string response(reinterpret_cast<const char*>(data) + 1, size - 1);
  net::TLoadLimits limits;
  if (data[0] & 0x80) {
    limits.MaxHeadBytes = 600;
    limits.MaxBodyBytes = 300;
  }
  TStringByteSource source(response, atEnd, {piece});
  net::TResponseReader reader(source);
  try {
    const net::TResponseHead head = reader.ReadHead(limits, net::TLoadClock::time_point::max());
    const std::string body = reader.ReadBody(head);
    if (body.size() > response.size() || body.size() > limits.MaxBodyBytes) {
      std::abort();
    }
  } catch (const net::EConnClosedGracefully&) {
  } catch (const net::EReadTimeout&) {
  } catch (const net::EMaxLineLengthExceeded&) {
  } catch (const net::EHttpProtocolError&) {
  } catch (const net::EUndefinedSituation&) {
  } catch (const net::EUnreadableResponse&) {
  }
  return 0;
}
