// Basic (RFC 7617): the user name and password with every request, as UTF-8.
#include "net/auth/auth_scheme.h"
#include "net/auth/base64.h"

namespace net {

namespace {

// Builds the header value once and returns it for each challenge and each later request, as
// nothing in it depends on either.
class TBasic final : public TAuthScheme {
 public:
  explicit TBasic(const TCredentials& credentials)
      : authorization_(credentials.BasicAuthorization()) {}
  std::string_view Name() const override { return "Basic"; }
  bool ConnectionBound() const override { return false; }
  bool OwnSignIn() const override { return false; }
  std::string Answer(const TChallenge&, std::string_view, std::string_view) override {
    return authorization_;
  }
  // There is no second step, so another challenge after the answer means the credentials were
  // refused.
  bool Complete() const override { return true; }
  std::string Unasked(std::string_view, std::string_view) override { return authorization_; }

 private:
  std::string authorization_;
};

}  // namespace

std::string TCredentials::BasicAuthorization() const {
  // User "a" with password "b" encodes "a:b" and gives "Basic YTpi".
  return "Basic " + Base64Encode(User + ":" + Password);
}

std::unique_ptr<TAuthScheme> MakeBasic(const TCredentials& credentials) {
  return std::make_unique<TBasic>(credentials);
}

}  // namespace net
