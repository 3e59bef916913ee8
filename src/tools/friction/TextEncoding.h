#pragma once

#include <cstdint>
#include <string>

namespace velquor::rtf {

// The character of a byte in Windows code page 1252, the code page of RTF
// text and \'hh escapes; 0 for the five bytes the code page leaves undefined.
char32_t Cp1252ToUnicode(unsigned char byte);

// Appends the UTF-8 form of a code point; surrogates and values beyond
// Unicode become U+FFFD so the output is always valid UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// Appends text escaped for HTML element content or double-quoted attribute values.
void AppendHtmlEscaped(std::string& out, const std::string& utf8);

} // namespace velquor::rtf
