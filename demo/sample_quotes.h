// The sample site's pool of quotes: short chat-style exchanges written for it, in the HTML form a
// page carries them (line-break tags and character entities included).
#pragma once

#include <string>
#include <vector>

namespace demo {

// The pool in Windows-1251, converted from the UTF-8 sources once, on first use.
const std::vector<std::string>& SampleQuoteTexts();

}  // namespace demo
