// Where Windows-1251 text meets the screen: conversions between the pipeline's bytes and QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace widgets {

QString FromWin1251(std::string_view bytes);
// Characters Windows-1251 cannot hold become "?".
std::string ToWin1251(const QString& text);

}  // namespace widgets
