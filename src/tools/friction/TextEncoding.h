#pragma once

#include <string>

namespace velquor::rtf {

// Appends text escaped for HTML element content or double-quoted attribute values.
void AppendHtmlEscaped(std::string& out, const std::string& utf8);

} // namespace velquor::rtf
