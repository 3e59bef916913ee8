#pragma once

#include <string>
#include <string_view>

namespace velquor {

// Windows code page 1252, the 8-bit code page of the systems that wrote the
// program's older files (formula lists, the friction document), while the
// program works in UTF-8.

// The code point of a byte. The five bytes 1252 leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same number, so every
// byte reads back as it was.
char32_t Cp1252ToUnicode(unsigned char byte);
// Whether 1252 assigns a character to the byte.
bool Cp1252Assigns(unsigned char byte);

// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value
// beyond Unicode).
void AppendUtf8(std::string& out, char32_t codePoint);

// Whole texts. Characters 1252 cannot hold are written as '?', as the
// system's own conversion does; malformed UTF-8 gives '?' per bad byte.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);

} // namespace velquor
