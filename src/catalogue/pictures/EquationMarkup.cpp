/*
 * Turns equation markup into a tree of nodes by recursive descent. One position moves forward
 * through the text: equation() reads lines, a line reads items, an item joins scripted operands
 * into fractions, and atom() picks the reader for the next token by its first character. Bracketed
 * groups lead back from atom() to item() through rowUntil(), which is how nesting arises. The
 * first error ends the reading with a MarkupError, so a caller gets a whole tree or none.
 */
#include "catalogue/pictures/EquationMarkup.h"

#include <cctype>
#include <map>

namespace velquor {

MarkupError::MarkupError(std::size_t position, const std::string& reason)
    : std::runtime_error("markup error at position " + std::to_string(position) + ": " + reason),
      position_(position) {}

namespace {

// The values that command() copies into a node. Symbols use the text and style; blanks leave the
// text empty and use the space, in ems.
struct Command {
    NodeKind kind;
    const char* text;
    TextStyle style;
    double space;
};

// Backslash commands: Greek letters (lower case italic like other variables,
// upper case upright as mathematicians set them), a few symbols and spaces.
const std::map<std::string, Command, std::less<>> kCommands = {
    {"alpha", {NodeKind::Text, "α", TextStyle::Variable, 0}},
    {"beta", {NodeKind::Text, "β", TextStyle::Variable, 0}},
    {"theta", {NodeKind::Text, "θ", TextStyle::Variable, 0}},
    {"mu", {NodeKind::Text, "μ", TextStyle::Variable, 0}},
    {"pi", {NodeKind::Text, "π", TextStyle::Variable, 0}},
    {"phi", {NodeKind::Text, "φ", TextStyle::Variable, 0}},
    {"omega", {NodeKind::Text, "ω", TextStyle::Variable, 0}},
    {"Delta", {NodeKind::Text, "Δ", TextStyle::Upright, 0}},
    {"Sigma", {NodeKind::Text, "Σ", TextStyle::Upright, 0}},
    {"dots", {NodeKind::Text, "…", TextStyle::Upright, 0}},
    {"cdot", {NodeKind::Operator, "·", TextStyle::Upright, 0}},
    {"times", {NodeKind::Operator, "×", TextStyle::Upright, 0}},
    {"int", {NodeKind::BigSymbol, "∫", TextStyle::Upright, 0}},
    {",", {NodeKind::Space, "", TextStyle::Upright, 0.17}},
    {";", {NodeKind::Space, "", TextStyle::Upright, 0.28}},
    {"quad", {NodeKind::Space, "", TextStyle::Upright, 1.0}},
};

// Maps the typed character to the one drawn. Keys must be a single byte, because atom() looks up
// one byte at a time.
const std::map<std::string, std::string, std::less<>> kOperators = {
    {"+", "+"}, {"-", "−"}, {"*", "×"}, {"=", "="}, {",", ","},
};

bool isFunctionName(std::string_view word) {
    return word == "sin" || word == "cos" || word == "tan" || word == "atan";
}

MarkupNode makeText(std::string text, TextStyle style) {
    MarkupNode node;
    node.kind = NodeKind::Text;
    node.text = std::move(text);
    node.style = style;
    return node;
}

// Stands for a missing script, so that a Scripted node keeps its three children in fixed places.
MarkupNode emptyRow() {
    return MarkupNode{};
}

// Holds a view of the markup and not a copy, so the text must outlive the parser. Each reading
// method starts at pos_ and leaves it just past what it consumed.
class Parser {
public:
    explicit Parser(std::string_view markup) : text_(markup) {}

    Equation equation() {
        Equation result;
        for (;;) {
            result.lines.push_back(line());
            skipBlanks();
            if (atEnd())
                return result;
            // line() stops only at the end, at a line break or at a closer.
            if (startsWith("\\\\")) {
                // After a break another line must follow, so markup that ends in a line break
                // fails in line() as an empty line.
                pos_ += 2;
                continue;
            }
            fail("'" + std::string(1, peek()) + "' without a matching opening bracket");
        }
    }

private:
    MarkupLine line() {
        MarkupLine result;
        MarkupNode current;
        // Tells the layout that a leading operator here is binary and not a sign.
        current.lineStart = true;
        for (;;) {
            skipBlanks();
            if (atEnd() || startsWith("\\\\") || isCloser(peek()))
                break;
            if (peek() == '&') {
                if (result.aligned)
                    fail("a line holds at most one '&'");
                ++pos_;
                result.aligned = true;
                // What was read so far becomes the left part and a fresh row collects the rest. In
                // "v &= a*t" the left holds v and the right holds =, a, × and t.
                result.left = std::move(current);
                current = MarkupNode{};
                current.lineStart = true;
                continue;
            }
            current.children.push_back(item());
        }
        // With an & either side may stay empty; without one the line needs at least one item.
        if (current.children.empty() && !result.aligned)
            fail("empty line");
        result.right = std::move(current);
        return result;
    }

    // Items up to the closer `close` (consumed).
    MarkupNode rowUntil(char close, std::size_t openedAt) {
        // The opener is already consumed, and openedAt serves the error messages. An empty row is
        // a valid result here: brackets and sqrt refuse it themselves, and isOperand() refuses it
        // as a script or part of a fraction.
        MarkupNode row;
        for (;;) {
            skipBlanks();
            if (atEnd())
                fail("'" + std::string(1, openerOf(close)) + "' at position " +
                     std::to_string(openedAt) + " is never closed");
            // The expected closer has to be tested before isCloser(), which would report it as a
            // mismatch.
            if (peek() == close) {
                ++pos_;
                return row;
            }
            if (isCloser(peek()))
                fail("'" + std::string(1, peek()) + "' closes '" + std::string(1, openerOf(close)) +
                     "' at position " + std::to_string(openedAt));
            if (startsWith("\\\\"))
                fail("a line break inside brackets");
            if (peek() == '&')
                fail("'&' inside brackets");
            row.children.push_back(item());
        }
    }

    // An operand with its scripts, then any number of "/ operand".
    MarkupNode item() {
        // Fractions group from the left: a/b/c first makes a/b, which then becomes the numerator
        // over c.
        MarkupNode left = scripted();
        for (;;) {
            skipBlanks();
            // A double slash is left for the next atom(), so e//100 yields three items: e, the
            // slash and 100.
            if (atEnd() || peek() != '/' || startsWith("//"))
                return left;
            // Remembered so that errors point at the slash, although reading has moved on by then.
            std::size_t slash = pos_++;
            if (!isOperand(left))
                fail(slash, "a fraction needs a numerator before '/'");
            skipBlanks();
            if (atEnd() || isCloser(peek()))
                fail(slash, "a fraction needs a denominator after '/'");
            // Reading scripted() and not item() keeps a following slash for this loop, which gives
            // the grouping from the left.
            MarkupNode right = scripted();
            if (!isOperand(right))
                fail(slash, "a fraction needs a denominator after '/'");
            MarkupNode fraction;
            fraction.kind = NodeKind::Fraction;
            fraction.children.push_back(std::move(left));
            fraction.children.push_back(std::move(right));
            left = std::move(fraction);
        }
    }

    // Scripts must touch their base, as no blanks are skipped before the mark. In "V _i" the V is
    // returned alone and the mark then fails in atom() for want of a base.
    MarkupNode scripted() {
        MarkupNode base = atom();
        MarkupNode sub = emptyRow(), sup = emptyRow();
        bool hasSub = false, hasSup = false;
        for (;;) {
            if (atEnd() || (peek() != '_' && peek() != '^'))
                break;
            char mark = peek();
            std::size_t at = pos_++;
            bool& has = mark == '_' ? hasSub : hasSup;
            const char* what = mark == '_' ? "subscript" : "superscript";
            if (has)
                fail(at, std::string("a second ") + what);
            // An integral sign may carry limits although it is no operand by itself. Once it has
            // them its node is Scripted, which isOperand() accepts.
            if (!isOperand(base) && base.kind != NodeKind::BigSymbol)
                fail(at, std::string("a ") + what + " needs something to stand on");
            // atom() skips blanks, so without this test "V_ i" would be accepted.
            if (atEnd() || std::isspace(static_cast<unsigned char>(peek())) || isCloser(peek()))
                fail(at, std::string("'") + mark + "' needs a " + what + " after it");
            // A script is one atom: V_rt takes both letters because a word is a whole run, but
            // t^2a raises just the 2.
            MarkupNode script = atom();
            if (!isOperand(script))
                fail(at, std::string("'") + mark + "' needs a " + what + " after it");
            (mark == '_' ? sub : sup) = std::move(script);
            has = true;
        }
        if (!hasSub && !hasSup)
            return base;
        MarkupNode node;
        node.kind = NodeKind::Scripted;
        // The order is fixed whatever the markup's order, so V_e^2 and V^2_e give the same node.
        node.children.push_back(std::move(base));
        node.children.push_back(std::move(sub));
        node.children.push_back(std::move(sup));
        return node;
    }

    MarkupNode atom() {
        skipBlanks();
        if (atEnd())
            fail("the markup ends too early");
        // Kept for errors about brackets, which are found after the content has been read.
        const std::size_t start = pos_;
        const char c = peek();
        if (std::isdigit(static_cast<unsigned char>(c)))
            return number();
        if (std::isalpha(static_cast<unsigned char>(c)))
            return word();
        if (c == '{') {
            ++pos_;
            // The group is returned as a bare row, so its braces leave no trace in the drawing.
            return rowUntil('}', start);
        }
        if (c == '(' || c == '[') {
            ++pos_;
            MarkupNode fenced;
            fenced.kind = NodeKind::Fenced;
            // The opener alone is stored; the layout works out the matching closer from it.
            fenced.text = std::string(1, c);
            fenced.children.push_back(rowUntil(c == '(' ? ')' : ']', start));
            if (fenced.children.front().children.empty())
                fail(start, "empty brackets");
            return fenced;
        }
        if (c == '\\')
            return command();
        if (c == '"')
            return quoted();
        if (c == '/' && !startsWith("//"))
            fail("a fraction needs a numerator before '/'");
        if (c == '_' || c == '^')
            fail(std::string("a ") + (c == '_' ? "subscript" : "superscript") +
                 " needs something to stand on");
        // This has to be caught before the operator table, which has no entry for a slash.
        if (startsWith("//")) {
            pos_ += 2;
            MarkupNode slash;
            slash.kind = NodeKind::Operator;
            slash.text = "/";
            return slash;
        }
        auto op = kOperators.find(std::string_view(&text_[pos_], 1));
        if (op != kOperators.end()) {
            ++pos_;
            MarkupNode node;
            node.kind = NodeKind::Operator;
            node.text = op->second;
            return node;
        }
        if (static_cast<unsigned char>(c) >= 0x80)
            return makeText(utf8Character(), TextStyle::Variable);
        fail(std::string("unexpected '") + c + "'");
    }

    // Reads 3.6 as one token and stops at the letter in 2d. "3." and "1.2.3" are refused, and so
    // is ".5", which does not begin with a digit and fails in atom().
    MarkupNode number() {
        std::size_t start = pos_;
        while (!atEnd() && std::isdigit(static_cast<unsigned char>(peek())))
            ++pos_;
        if (!atEnd() && peek() == '.') {
            ++pos_;
            if (atEnd() || !std::isdigit(static_cast<unsigned char>(peek())))
                fail("a decimal point needs digits after it");
            while (!atEnd() && std::isdigit(static_cast<unsigned char>(peek())))
                ++pos_;
            if (!atEnd() && peek() == '.')
                fail("a number with two decimal points");
        }
        return makeText(std::string(text_.substr(start, pos_ - start)), TextStyle::Number);
    }

    MarkupNode word() {
        std::size_t start = pos_;
        while (!atEnd() && std::isalpha(static_cast<unsigned char>(peek())))
            ++pos_;
        std::string_view name = text_.substr(start, pos_ - start);
        // The name has to be the whole run of letters: "sqrtx" is a variable. The brace must
        // follow directly, so "sqrt {x}" fails.
        if (name == "sqrt") {
            if (atEnd() || peek() != '{')
                fail("sqrt needs a {group} right after it");
            std::size_t open = pos_++;
            MarkupNode root;
            root.kind = NodeKind::Root;
            root.children.push_back(rowUntil('}', open));
            if (root.children.front().children.empty())
                fail(open, "a square root of nothing");
            return root;
        }
        return makeText(std::string(name),
                        isFunctionName(name) ? TextStyle::Function : TextStyle::Variable);
    }

    MarkupNode command() {
        std::size_t start = pos_++;
        std::size_t nameStart = pos_;
        // The two thin spaces are one punctuation mark long; other names run over letters, so "\pi
        // r" needs its blank, since "\pir" would be looked up as one name.
        if (!atEnd() && (peek() == ',' || peek() == ';')) {
            ++pos_;
        } else {
            while (!atEnd() && std::isalpha(static_cast<unsigned char>(peek())))
                ++pos_;
        }
        std::string_view name = text_.substr(nameStart, pos_ - nameStart);
        auto found = kCommands.find(name);
        if (found == kCommands.end())
            fail(start, "unknown command '\\" + std::string(name) + "'");
        MarkupNode node;
        node.kind = found->second.kind;
        node.text = found->second.text;
        node.style = found->second.style;
        node.space = found->second.space;
        return node;
    }

    MarkupNode quoted() {
        std::size_t start = pos_++;
        // The text runs to the next quote and is taken as it stands, brackets and blanks included;
        // there is no way to write a quote inside it.
        std::size_t close = text_.find('"', pos_);
        if (close == std::string_view::npos)
            fail(start, "a quoted text is never closed");
        if (close == pos_)
            fail(start, "an empty quoted text");
        std::string content(text_.substr(pos_, close - pos_));
        pos_ = close + 1;
        return makeText(std::move(content), TextStyle::Upright);
    }

    // One whole UTF-8 encoded character; a broken sequence is refused.
    std::string utf8Character() {
        const auto lead = static_cast<unsigned char>(peek());
        // The lead byte gives the length: Δ is CE 94, so 0xCE means two bytes. A continuation byte
        // in front gives 0 and is refused. The length is checked against the text first, so the
        // loop below stays within it.
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || lead >= 0xF8 || pos_ + length > text_.size())
            fail("not a valid UTF-8 character");
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text_[pos_ + i]) & 0xC0) != 0x80)
                fail("not a valid UTF-8 character");
        std::string character(text_.substr(pos_, length));
        pos_ += length;
        return character;
    }

    // Tells what may be a part of a fraction or a script. An empty group counts as nothing, so
    // {}/2 is refused.
    static bool isOperand(const MarkupNode& node) {
        return node.kind != NodeKind::Operator && node.kind != NodeKind::Space &&
               node.kind != NodeKind::BigSymbol &&
               !(node.kind == NodeKind::Row && node.children.empty());
    }
    static bool isCloser(char c) { return c == '}' || c == ')' || c == ']'; }
    static char openerOf(char close) { return close == '}' ? '{' : close == ')' ? '(' : '['; }

    void skipBlanks() {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(peek())))
            ++pos_;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    // Callers must rule out atEnd() first, as there is no bounds check here.
    char peek() const { return text_[pos_]; }
    bool startsWith(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
    // This form reports the current position; the static one reports an offset remembered earlier,
    // such as an opening bracket.
    [[noreturn]] void fail(const std::string& reason) const { throw MarkupError(pos_, reason); }
    [[noreturn]] static void fail(std::size_t at, const std::string& reason) {
        throw MarkupError(at, reason);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

Equation ParseEquation(std::string_view markup) {
    Parser parser(markup);
    return parser.equation();
}

} // namespace velquor
