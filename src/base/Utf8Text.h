#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velquor {

// The most characters of one stored text that any view lays out. A stored
// text is whatever the file holds, not what a box let the user type, so the
// reader bounds it: past this it is cut and ends in "…". Nothing this
// program writes comes near it (captions, units, descriptions, comments and
// the lines of an analysis are a few hundred characters at most).
inline constexpr std::size_t kLongestShownText = 1000;

// `text` with every byte sequence that is not UTF-8 (a stray continuation
// byte, a character cut short, an overlong form, a surrogate, a code past
// U+10FFFF) replaced by U+FFFD. Valid text comes back unchanged.
std::string ValidUtf8(std::string_view text);

// The length in bytes of the well-formed UTF-8 character at `at`; 0 when the
// bytes there start none.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at);

// `text` as valid UTF-8 (as ValidUtf8) and cut to at most `characters`
// characters: a longer one keeps its first characters - 1 and ends in "…".
std::string ShownText(std::string_view text, std::size_t characters = kLongestShownText);

} // namespace velquor
