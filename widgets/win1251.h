// Where Windows-1251 text meets the screen: conversions between the pipeline's bytes and QString,
// through the code page's own table, as the platform's converter gives them.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace widgets {

// Every byte becomes one character; the unassigned byte 0x98 becomes U+0098.
QString FromWin1251(std::string_view bytes);

// Each character the code page cannot hold becomes a NUL byte, a surrogate pair and an unpaired
// surrogate alike, except a high surrogate that ends the text, which is left out. U+0098 becomes
// the unassigned byte 0x98 again.
std::string ToWin1251(const QString& text);

}  // namespace widgets
