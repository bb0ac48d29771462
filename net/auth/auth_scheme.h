// One way of signing in to a proxy: the few calls the HTTP layer makes of every scheme, which
// keep a token's inside to the scheme.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "net/auth/challenge.h"
#include "net/errors.h"

namespace net {

// A user name and password, from the setting or the login box. For NTLM the name may carry the
// domain, as "DOMAIN\user" or "user@domain".
struct TCredentials {
  std::string User;
  std::string Password;

  // The Proxy-Authorization value that gives them: "Basic " and base64 of "user:password".
  std::string BasicAuthorization() const;

  bool operator==(const TCredentials&) const = default;
};

// A sign-in that failed: the message is the sentence after "Proxy host:port: ", and never holds
// a token, password or hash.
class EAuthError : public ENetError {
 public:
  using ENetError::ENetError;
};

// A scheme that cannot even start here (no Kerberos ticket, no mechanism): the chooser moves on
// to the next one the proxy offers, and shows this only when there is none.
class EAuthUnavailable : public EAuthError {
 public:
  using EAuthError::EAuthError;
};

class TAuthScheme {
 public:
  virtual ~TAuthScheme() = default;

  // The scheme as challenges name it ("NTLM").
  virtual std::string_view Name() const = 0;
  // Whether a sign-in holds for the connection it ran on (Negotiate, NTLM) rather than for one
  // request.
  virtual bool ConnectionBound() const = 0;
  // Whether it signs in as the user is signed in to the system, with no password typed.
  virtual bool OwnSignIn() const = 0;
  // The Proxy-Authorization value that answers `challenge` for the request `method` `uri`.
  // Throws EAuthUnavailable when the first step cannot be made here, EAuthError for any other
  // failure.
  virtual std::string Answer(const TChallenge& challenge, std::string_view method,
                             std::string_view uri) = 0;
  // Whether the last answer ended the exchange from this side, so that another challenge means
  // the proxy refused it.
  virtual bool Complete() const = 0;
  // For a scheme that signs each request in: the value for the next request without a new
  // challenge. Empty for the others.
  virtual std::string Unasked(std::string_view /*method*/, std::string_view /*uri*/) { return {}; }
};

std::unique_ptr<TAuthScheme> MakeBasic(const TCredentials& credentials);
std::unique_ptr<TAuthScheme> MakeDigest(const TCredentials& credentials);
// NTLM with `credentials`, or with the user's own sign-in when they are null; null when this
// system has no such way.
std::unique_ptr<TAuthScheme> MakeNtlm(const TCredentials* credentials);
// Negotiate with the user's own sign-in, for the service HTTP at `host`.
std::unique_ptr<TAuthScheme> MakeNegotiate(const std::string& host);

}  // namespace net
