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

// What the friction window takes. The table shipped with the program is some
// 50 KB of RTF and a few hundred KB of HTML; a document far larger is not a
// friction table, and laying it out would hold the window for minutes.
inline constexpr std::size_t kMaxFrictionRtfBytes = 1u << 20;
inline constexpr std::size_t kMaxFrictionHtmlBytes = 4u << 20;

// The text the window shows instead of a document over those limits, or
// nullopt when the document is within them. `fileName` as the user knows it.
std::optional<std::string> FrictionSizeRefusal(const std::string& fileName, std::size_t rtfBytes);
std::optional<std::string> FrictionOutputRefusal(const std::string& fileName,
                                                 std::size_t htmlBytes);

} // namespace velquor
