/*
 * Makes UTF-8 text fit for HTML by replacing four ASCII characters with entities.
 */
#include "tools/friction/TextEncoding.h"

namespace velquor::rtf {

void AppendHtmlEscaped(std::string& out, const std::string& utf8) {
    // Going byte by byte works because multi-byte characters contain no ASCII bytes.
    for (char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

} // namespace velquor::rtf
