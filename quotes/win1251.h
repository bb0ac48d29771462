// Windows-1251 byte constants for the Cyrillic words the pipeline searches for. The sources are
// UTF-8, so each word is spelled out in bytes; the comment gives it as it reads.
#pragma once

#include <string_view>

namespace quotes::win1251 {

inline constexpr std::string_view Approved =
    "\xF3\xF2\xE2\xE5\xF0\xE6\xE4\xE5\xED\xE0";  // утверждена
inline constexpr std::string_view Added = "\xE4\xEE\xE1\xE0\xE2\xEB\xE5\xED\xE0";  // добавлена
inline constexpr std::string_view Saved = "\xF1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE0";  // сохранена
inline constexpr std::string_view Pages = "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xFB";  // Страницы
inline constexpr std::string_view PagesColonSpan =
    "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xFB:</span>";  // Страницы:</span>

}  // namespace quotes::win1251
