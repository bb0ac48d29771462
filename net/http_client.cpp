#include "net/http_client.h"

#include <stdexcept>

namespace net {

struct THttpClient::Impl {
  std::string statusLine;
};

THttpClient::THttpClient() : impl_(std::make_unique<Impl>()) {}
THttpClient::~THttpClient() = default;

std::string THttpClient::Get(const std::string&) { throw std::runtime_error("Undefined situation"); }
const std::string& THttpClient::ResponseText() const { return impl_->statusLine; }
void THttpClient::SetConnectTimeout(std::chrono::milliseconds) {}
void THttpClient::SetReadTimeout(std::chrono::milliseconds) {}

}  // namespace net
