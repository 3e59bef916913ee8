#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velquor {

// Reads a Rich Text Format document the way word processors write it and
// returns it as HTML that QTextEdit shows: paragraphs, line breaks and tabs,
// bold, italic, underline, strike-through, font faces, sizes and colours,
// code page 1252 and \u characters, and tables. Pictures, objects, headers,
// footers, field instructions and ignorable destinations are left out.
//
// Damaged or hostile input gives what could be read: the reader keeps no
// recursion, no unbounded state and does work in proportion to the input.
// Returns nullopt when the data is not RTF at all (does not begin "{\rtf").
std::optional<std::string> RtfToHtml(std::string_view rtf);

} // namespace velquor
