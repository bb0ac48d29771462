#include "net/auth/challenge.h"

#include <cctype>

#include "net/ascii_case.h"

namespace net {

namespace {

bool IsTokenCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken68Character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("-._~+/").find(c) != std::string_view::npos;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A cursor over one header value.
class TCursor {
 public:
  explicit TCursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void Skip() { ++pos_; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text_[pos_])) {
      ++pos_;
    }
  }
  void SkipBlanksAndCommas() {
    while (!AtEnd() && (IsBlank(text_[pos_]) || text_[pos_] == ',')) {
      ++pos_;
    }
  }
  void SkipPastComma() {
    while (!AtEnd() && text_[pos_] != ',') {
      ++pos_;
    }
  }
  std::string_view Token() {
    const std::size_t start = pos_;
    while (!AtEnd() && IsTokenCharacter(text_[pos_])) {
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }
  // A token68 that is all the rest of the challenge (up to a comma or the end); otherwise false,
  // and the cursor stays.
  bool Token68(std::string& out) {
    std::size_t end = pos_;
    while (end < text_.size() && IsToken68Character(text_[end])) {
      ++end;
    }
    if (end == pos_) {
      return false;
    }
    while (end < text_.size() && text_[end] == '=') {
      ++end;
    }
    std::size_t after = end;
    while (after < text_.size() && IsBlank(text_[after])) {
      ++after;
    }
    if (after < text_.size() && text_[after] != ',') {
      return false;
    }
    out.assign(text_.substr(pos_, end - pos_));
    pos_ = after;
    return true;
  }
  // A quoted string, the cursor on its opening quote, with its escapes undone; false when it
  // never ends.
  bool Quoted(std::string& out) {
    ++pos_;
    while (!AtEnd()) {
      const char c = text_[pos_++];
      if (c == '"') {
        return true;
      }
      if (c == '\\' && !AtEnd()) {
        out += text_[pos_++];
      } else {
        out += c;
      }
    }
    return false;
  }
  // Whether a parameter ("name =") starts here, rather than the next challenge's scheme.
  bool ParamAhead() const {
    TCursor ahead = *this;
    if (ahead.Token().empty()) {
      return false;
    }
    ahead.SkipBlanks();
    return ahead.Peek() == '=';
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The parameters of `challenge`, up to the next challenge's scheme or the end; false when they
// are broken, the cursor then somewhere inside them.
bool ReadParams(TCursor& cursor, TChallenge& challenge) {
  for (;;) {
    const std::string_view name = cursor.Token();
    cursor.SkipBlanks();
    if (name.empty() || cursor.Peek() != '=') {
      return false;
    }
    cursor.Skip();
    cursor.SkipBlanks();
    std::string value;
    if (cursor.Peek() == '"') {
      if (!cursor.Quoted(value)) {
        return false;
      }
    } else {
      value = cursor.Token();
    }
    challenge.Params.emplace_back(name, std::move(value));
    cursor.SkipBlanks();
    if (cursor.AtEnd()) {
      return true;
    }
    if (cursor.Peek() != ',') {
      return false;
    }
    cursor.SkipBlanksAndCommas();
    if (cursor.AtEnd() || !cursor.ParamAhead()) {
      return true;
    }
  }
}

void AddChallenges(std::string_view value, std::vector<TChallenge>& challenges) {
  TCursor cursor(value);
  for (;;) {
    cursor.SkipBlanksAndCommas();
    if (cursor.AtEnd()) {
      return;
    }
    const std::string_view scheme = cursor.Token();
    if (scheme.empty()) {
      cursor.Skip();
      cursor.SkipPastComma();
      continue;
    }
    TChallenge& challenge = challenges.emplace_back();
    challenge.Scheme = scheme;
    const bool spaced = IsBlank(cursor.Peek());
    cursor.SkipBlanks();
    if (cursor.AtEnd() || cursor.Peek() == ',') {
      continue;
    }
    if (!spaced || (!cursor.Token68(challenge.Token68) && !ReadParams(cursor, challenge))) {
      challenge.Malformed = true;
      cursor.SkipPastComma();
    }
  }
}

}  // namespace

bool TChallenge::Is(std::string_view scheme) const {
  return EqualsNoCase(Scheme, scheme);
}

const std::string* TChallenge::Param(std::string_view name) const {
  for (const auto& [key, value] : Params) {
    if (EqualsNoCase(key, name)) {
      return &value;
    }
  }
  return nullptr;
}

std::vector<TChallenge> ParseChallenges(const std::vector<std::string>& values) {
  std::vector<TChallenge> challenges;
  for (const std::string& value : values) {
    AddChallenges(value, challenges);
  }
  return challenges;
}

}  // namespace net
