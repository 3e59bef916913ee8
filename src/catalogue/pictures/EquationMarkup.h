#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velquor {

// The compact markup the formula pictures are written in.
//
//   a = {2d - (2V_i * t)}/{t^2}       fraction: operand / operand (an operand is
//                                     one atom with its scripts, or a {group})
//   sqrt{L^2 - (h - R)^2}             square root over the whole group
//   V_i  t^2  W_{rt}  V_e^2           subscript and superscript (either order)
//   ( )  [ ]                          visible delimiters that grow with their content
//   { }                               invisible group
//   + - * = ,                         operators; * is drawn as ×, - as −
//   e//100                            an inline slash for short quotients
//   \pi \theta \mu \Delta \alpha ...  Greek letters; \cdot ·  \times ×  \dots …
//   \int                              a large integral sign (takes _ and ^ limits)
//   \, \; \quad                       thin, medium and wide space
//   "text"                            upright text
//   sin cos tan atan                  function names, drawn upright
//   line \\ line                      several lines; an & in each line aligns them
//
// Identifiers are runs of ASCII letters drawn in italics; numbers are digits
// with at most one decimal point. Blanks only separate tokens.

// Malformed markup: the byte offset into the markup where reading stopped.
class MarkupError : public std::runtime_error {
public:
    MarkupError(std::size_t position, const std::string& reason);
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

enum class NodeKind {
    Row,       // children side by side
    Text,      // text in `style`
    Operator,  // + − × = · , and the inline /
    Space,     // `space` ems of blank
    Fraction,  // children: numerator, denominator
    Root,      // children: radicand
    Scripted,  // children: base, subscript, superscript (an empty Row where absent)
    Fenced,    // children: content; `text` holds the opening delimiter
    BigSymbol, // a large operator glyph (the integral sign)
};

enum class TextStyle {
    Variable, // italic
    Number,   // upright
    Function, // upright: sin, cos, tan
    Upright,  // quoted text, upper-case Greek, dots
};

struct MarkupNode {
    NodeKind kind = NodeKind::Row;
    std::string text;
    TextStyle style = TextStyle::Upright;
    double space = 0;
    std::vector<MarkupNode> children;
    // A row that starts a line (or the part after an &): an operator in front
    // of it is still binary ("+ …" continues the line above), not a sign.
    bool lineStart = false;
};

// One line of an equation, split at its & where it has one.
struct MarkupLine {
    MarkupNode left;  // before the & (an empty row if there is none)
    MarkupNode right; // from the & on, or the whole line
    bool aligned = false;
};

struct Equation {
    std::vector<MarkupLine> lines;
};

// Reads markup; throws MarkupError for anything malformed, never crashes.
Equation ParseEquation(std::string_view markup);

} // namespace velquor
