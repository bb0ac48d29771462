/*
 * Decides after each 407 whether the scheme in use goes on, was refused or gives way to another,
 * and keeps what was learned for later requests. A load starts with BeginLoad; Unasked gives the
 * value for a request before any challenge, Answer handles a 407 and falls through to Choose, and
 * Answered closes the exchange. They share the current scheme object and a flag that its last
 * value awaits a reply, which tells a refusal from a first challenge. Refusals outlast a load,
 * while the counters start again with each one.
 */
#include "net/auth/sign_in.h"

#include <array>
#include <utility>

#include "net/ascii_case.h"
#include "net/auth/digest.h"

namespace net {

namespace {

// The first challenge for `scheme` that `usable` accepts, or nullptr.
template <typename TUsable>
const TChallenge* Find(const std::vector<TChallenge>& challenges, std::string_view scheme,
                       TUsable usable) {
  // The result points into `challenges`, so it may be used only while that vector lives unchanged.
  for (const TChallenge& challenge : challenges) {
    if (challenge.Is(scheme) && usable(challenge)) {
      return &challenge;
    }
  }
  return nullptr;
}

const TChallenge* Find(const std::vector<TChallenge>& challenges, std::string_view scheme) {
  return Find(challenges, scheme, [](const TChallenge&) { return true; });
}

// The schemes named, each once, for the message about schemes this program cannot give; a
// flood of them only costs the message.
std::string Named(const std::vector<TChallenge>& challenges) {
  constexpr std::size_t MaxNamed = 8;
  std::vector<std::string> named;
  for (const TChallenge& challenge : challenges) {
    bool seen = false;
    for (const std::string& name : named) {
      // Case is ignored, so "NTLM", "ntlm" and "Foo" are listed as "NTLM, Foo".
      seen = seen || EqualsNoCase(name, challenge.Scheme);
    }
    if (!seen && named.size() < MaxNamed) {
      named.push_back(challenge.Scheme.substr(0, 32));
    }
  }
  std::string list;
  for (const std::string& name : named) {
    list += (list.empty() ? "" : ", ") + name;
  }
  return list;
}

}  // namespace

TSignIn::TSignIn(std::string host) : host_(std::move(host)) {}
TSignIn::~TSignIn() = default;

void TSignIn::SetCredentials(const std::optional<TCredentials>& credentials) {
  // Giving the same credentials again changes nothing, so a refusal stands. New ones clear it and
  // drop a scheme built from the old ones; a sign-in with the user's own logon does not depend on
  // them and stays.
  if (credentials != credentials_) {
    credentials_ = credentials;
    credentialsRefused_ = false;
    if (current_ && !current_->OwnSignIn()) {
      current_.reset();
    }
  }
}

void TSignIn::BeginLoad() {
  legs_ = 0;
  midway_ = false;
  staleRetried_ = false;
  sent_ = false;
  // A per-request scheme is kept, so that Unasked can go on with it in the next load.
  if (current_ && current_->ConnectionBound()) {
    current_.reset();
  }
}

std::string TSignIn::Unasked(std::string_view method, std::string_view uri) {
  // The challenges that credentials were asked for are answered with them at once.
  if (!asked_.empty() && credentials_ && !credentialsRefused_) {
    // Taken out of the member before Choose runs, so these challenges are answered this way once,
    // even when Choose throws.
    const std::vector<TChallenge> asked = std::move(asked_);
    asked_.clear();
    return Choose(asked, method, uri).Authorization;
  }
  if (current_) {
    const std::string value = current_->Unasked(method, uri);
    // An empty value means that nothing was sent, and a 407 to that request must not count as a
    // refusal.
    sent_ = !value.empty();
    return value;
  }
  // With "Digest" or "NTLM" chosen before, the request goes out bare and the proxy's challenge is
  // awaited.
  if (credentials_ && !credentialsRefused_ && (chosen_.empty() || chosen_ == "Basic")) {
    current_ = MakeBasic(*credentials_);
    sent_ = true;
    return current_->Unasked(method, uri);
  }
  return {};
}

TSignIn::TNext TSignIn::Send(std::string authorization) {
  sent_ = true;
  midway_ = false;
  return {std::move(authorization), {}, false};
}

TSignIn::TNext TSignIn::Answer(const std::vector<std::string>& values, std::string_view method,
                               std::string_view uri, bool kept) {
  // Counted before anything else, so eight answers are dealt with and the ninth throws.
  if (++legs_ > MaxLegs) {
    throw EAuthError("It kept asking for " +
                     (current_ ? std::string(current_->Name()) + " " : std::string()) + "sign-in.");
  }
  const std::vector<TChallenge> challenges = ParseChallenges(values);
  if (current_ && sent_) {
    sent_ = false;
    const TChallenge* mine = Find(challenges, current_->Name());
    const std::string name(current_->Name());
    if (mine && mine->Malformed && current_->ConnectionBound()) {
      throw EAuthError("Its " + name + " challenge is not valid base64.");
    }
    // A further leg needs a token from the proxy and a handshake with a step left. A bare "NTLM"
    // in reply to a sent value fails this test and is treated below as a refusal.
    if (mine && current_->ConnectionBound() && !current_->Complete() && !mine->Token68.empty()) {
      if (!kept) {
        throw EAuthError("It closed the connection during the " + name + " sign-in.");
      }
      TNext next = Send(current_->Answer(*mine, method, uri));
      // Set after Send, which clears it.
      midway_ = true;
      return next;
    }
    const std::string* stale = mine ? mine->Param("stale") : nullptr;
    // A stale challenge means that the nonce ran out, not that the password was wrong, so the same
    // scheme answers again. This is done once; a second stale reply falls through to the refusal
    // below.
    if (stale && EqualsNoCase(*stale, "true") && !staleRetried_) {
      staleRetried_ = true;
      return Send(current_->Answer(*mine, method, uri));
    }
    // Any other answer refuses the sign-in, unless it does not offer the scheme at all, or offers
    // a stronger one for the same password: the setting's credentials go unasked as Basic, and a
    // proxy that wants NTLM has not refused them.
    const bool offered = (mine || (challenges.empty() && name == "Basic")) &&
                         !(name == "Basic" && (Find(challenges, "NTLM") ||
                                               Find(challenges, "Digest", DigestCanAnswer)));
    // For example, Basic went unasked and the 407 offers NTLM and Basic: nothing is marked as
    // refused, and Choose tries NTLM with the same credentials.
    if (!offered) {
    } else if (current_->OwnSignIn()) {
      // Stored in lower case because Choose looks it up so.
      ownRefused_.insert(LowerAscii(name));
    } else {
      credentialsRefused_ = true;
    }
  }
  // Choose starts from a new object, as a used one holds the state of its old handshake.
  current_.reset();
  return Choose(challenges, method, uri);
}

TSignIn::TNext TSignIn::Choose(const std::vector<TChallenge>& challenges, std::string_view method,
                               std::string_view uri) {
  std::string unavailable;
  std::string ownRefused;
  // The user's own sign-in first: it needs no box.
  for (const std::string_view scheme : {"Negotiate", "NTLM"}) {
    const TChallenge* offered = Find(challenges, scheme);
    if (!offered) {
      continue;
    }
    if (ownRefused_.count(LowerAscii(scheme))) {
      ownRefused = scheme;
      continue;
    }
    std::unique_ptr<TAuthScheme> own =
        scheme == "Negotiate" ? MakeNegotiate(host_) : MakeNtlm(nullptr);
    // Where the build has no logon to reuse, MakeNtlm gives null without credentials, and NTLM is
    // left to the password part below.
    if (!own) {
      continue;
    }
    try {
      // The first value is made before any member changes, so a scheme that proves unavailable
      // leaves no trace and the loop moves on.
      std::string value = own->Answer(*offered, method, uri);
      current_ = std::move(own);
      chosen_ = scheme;
      return Send(std::move(value));
    } catch (const EAuthUnavailable& error) {
      // The first reason is kept, so a failure of Negotiate is reported rather than a later one of
      // NTLM.
      if (unavailable.empty()) {
        unavailable = error.what();
      }
    }
  }
  // Then the strongest scheme that takes a user name and password; a proxy that names no scheme
  // at all is taken to want Basic, the one every proxy knows.
  const TChallenge noChallenge{"Basic", {}, {}, false};
  const TChallenge* password = Find(challenges, "NTLM");
  if (!password) {
    password = Find(challenges, "Digest", DigestCanAnswer);
  }
  if (!password) {
    password = challenges.empty() ? &noChallenge : Find(challenges, "Basic");
  }
  if (password) {
    chosen_ = password->Is("NTLM") ? "NTLM" : password->Is("Digest") ? "Digest" : "Basic";
    // The challenges are stored so that Unasked can answer them once SetCredentials has brought
    // new ones. Credentials present at this point can only be refused ones, hence the third value.
    if (!credentials_ || credentialsRefused_) {
      asked_ = challenges;
      return {{}, chosen_, credentials_.has_value()};
    }
    current_ = password->Is("NTLM")     ? MakeNtlm(&*credentials_)
               : password->Is("Digest") ? MakeDigest(*credentials_)
                                        : MakeBasic(*credentials_);
    return Send(current_->Answer(*password, method, uri));
  }
  // Reached when no offered scheme takes a password. The most specific cause comes first: a failed
  // own sign-in, then a refused one, then schemes that are not supported.
  if (!unavailable.empty()) {
    throw EAuthError(unavailable);
  }
  if (!ownRefused.empty()) {
    throw EAuthError("It refused the " + ownRefused + " sign-in with the user's own credentials.");
  }
  throw EAuthError("It asks for " + Named(challenges) +
                   " authentication, which this program cannot give.");
}

void TSignIn::ConnectionLost() const {
  // A first leg is not midway: it depends on no earlier message, so it can be sent again on a new
  // connection.
  if (current_ && sent_ && midway_) {
    throw EAuthError("It closed the connection during the " + std::string(current_->Name()) +
                     " sign-in.");
  }
}

bool TSignIn::Answered() {
  midway_ = false;
  legs_ = 0;
  staleRetried_ = false;
  sent_ = false;
  if (!current_ || !current_->ConnectionBound()) {
    return false;
  }
  // The connection itself is now signed in and the handshake object is spent. A per-request scheme
  // returns above and is kept for Unasked.
  current_.reset();
  return true;
}

}  // namespace net
