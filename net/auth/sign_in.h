// Signing in to one proxy: the choice among the schemes its 407 answers offer, strongest first
// (Negotiate, NTLM, Digest, Basic, as browsers order them), and the handshake's legs. The HTTP
// layer hands it the challenges and sends what it returns; it never sees a token's inside.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/auth/auth_scheme.h"

namespace net {

class TSignIn {
 public:
  // The most 407 answers one load answers before it gives up on a proxy that keeps asking.
  static constexpr int MaxLegs = 8;

  // For the proxy at `host`, as the setting writes it: the host of the Kerberos service.
  explicit TSignIn(std::string host);
  ~TSignIn();
  TSignIn(const TSignIn&) = delete;
  TSignIn& operator=(const TSignIn&) = delete;

  // The credentials of the setting or of the login box, or none; new ones are tried afresh.
  void SetCredentials(const std::optional<TCredentials>& credentials);

  // A load begins: its legs count from here, and a handshake that an earlier one left half-done
  // is dropped with its connection.
  void BeginLoad();

  // The Proxy-Authorization value for a request sent unasked: the answer to the challenge that
  // credentials were just given for, Basic with credentials at hand (unless the proxy asked for
  // another scheme before), Digest's next count once the proxy took Digest; empty otherwise.
  // Throws as Answer does.
  std::string Unasked(std::string_view method, std::string_view uri);

  struct TNext {
    // What to send the request again with; empty when credentials must be asked for.
    std::string Authorization;
    // Then, the scheme they are for, and whether the last ones were refused.
    std::string AskFor;
    bool Refused = false;
  };
  // After a 407 with the Proxy-Authenticate values `challenges` to the request `method` `uri`,
  // on a connection that can carry the next leg when `kept` (otherwise the client opens a new
  // one). Throws EAuthError when the sign-in cannot go on: the proxy closed the connection part-way
  // through a connection-bound handshake, kept asking past MaxLegs, sent a malformed or bad-base64
  // challenge, refused the user's own sign-in with no other scheme offered, or offers nothing
  // this program can give.
  TNext Answer(const std::vector<std::string>& challenges, std::string_view method,
               std::string_view uri, bool kept);

  // The connection broke before the proxy answered the last leg: throws EAuthError when that
  // leg went on with a connection-bound handshake, which no other connection can carry on.
  void ConnectionLost() const;

  // The proxy answered the last request with anything but 407. True when that signed in the
  // connection it came on (a connection-bound scheme), whose later requests need no sign-in.
  bool Answered();

 private:
  TNext Send(std::string authorization);
  TNext Choose(const std::vector<TChallenge>& challenges, std::string_view method,
               std::string_view uri);

  std::string host_;
  std::optional<TCredentials> credentials_;
  bool credentialsRefused_ = false;
  // The schemes that refused the user's own sign-in, not to be tried with it again.
  std::set<std::string> ownRefused_;
  // The scheme signing in, or the per-request one that signed in last.
  std::unique_ptr<TAuthScheme> current_;
  bool sent_ = false;    // current_'s last value went out and its answer is awaited
  bool midway_ = false;  // ... and it went on with a connection-bound handshake
  bool staleRetried_ = false;
  // The scheme last chosen from the proxy's challenges; once it is another than Basic, the
  // credentials no longer go unasked as Basic.
  std::string chosen_;
  // The challenges of the 407 that credentials were last asked for.
  std::vector<TChallenge> asked_;
  int legs_ = 0;
};

}  // namespace net
