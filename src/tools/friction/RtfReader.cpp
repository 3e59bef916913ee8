/*
 * Turns RTF bytes into HTML in one forward pass. Reader::run takes the input token by token:
 * braces push and pop a GroupState, control words change the state on top of that stack, and text
 * goes through byte and character to HtmlBuilder with a CSS string made from that state. Font and
 * colour tables are filled as they are read and looked up when text or a cell needs them, so they
 * must come before their use in the document. Two helpers at the end compare sizes with the
 * window's limits and word the refusals.
 */
#include "tools/friction/RtfReader.h"

#include "tools/friction/HtmlBuilder.h"
#include "tools/friction/TextEncoding.h"
#include "tools/text/CodePage1252.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <vector>

namespace velquor {

using namespace rtf;

namespace {

// The character a byte of RTF text stands for (code page 1252); 0, which
// writes nothing, for the five bytes the code page leaves unassigned.
char32_t textCharacter(unsigned char byte) {
    return Cp1252Assigns(byte) ? Cp1252ToUnicode(byte) : 0;
}

// Group depth kept with its own state; real documents stay below 30. Deeper
// groups are skipped whole (only their braces are counted).
constexpr std::size_t kMaxDepth = 256;
// Control words are at most 32 letters; longer ones are read but cut.
constexpr std::size_t kMaxWordLength = 32;
// Bounded tables: more fonts or colours than this are ignored.
constexpr std::size_t kMaxTableEntries = 4096;
constexpr std::size_t kMaxFontName = 128;
// The reader stops adding to a document that has grown past this.
constexpr std::size_t kMaxOutput = 64u << 20;

enum class Destination { Text, Skip, FontTable, ColorTable };

enum class Script { Normal, Super, Sub };

// The defaults give 12 point text in the document's font. Font -1 means none chosen, which css()
// turns into defaultFont_; colour 0 means no colour is written.
struct CharacterFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    Script script = Script::Normal;
    int halfPoints = 24;
    int font = -1;
    int colour = 0;
};

// One entry per open group. openGroup copies it and closeGroup drops the copy, so a change made
// inside braces ends with them: in "{\b x}y" only x is bold.
struct GroupState {
    Destination destination = Destination::Text;
    CharacterFormat chars;
    ParagraphFormat paragraph;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
};

struct Colour {
    int red = 0, green = 0, blue = 0;
    bool set = false;
};

// The parameter is 0 when the word carries no number, so where a bare word differs from an
// explicit 0 the handler must test hasParameter.
struct ControlWord {
    std::string name;
    bool hasParameter = false;
    int parameter = 0;
};

// Destinations whose content is not document text.
bool isSkippedDestination(const std::string& w) {
    static const std::array<const char*, 44> kSkipped = {
        "stylesheet",
        "info",
        "pict",
        "object",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "fldinst",
        "xe",
        "tc",
        "txe",
        "rxe",
        "pn",
        "listtable",
        "listoverridetable",
        "revtbl",
        "rsidtbl",
        "generator",
        "themedata",
        "colorschememapping",
        "datastore",
        "latentstyles",
        "xmlnstbl",
        "nonshppict",
        "shpinst",
        "pgdsctbl",
        "userprops",
        "template",
        "filetbl",
        "annotation",
        "atnid",
        "atnauthor",
        "objdata",
        "bkmkstart",
        "bkmkend",
        "do",
        "private",
        "mmathPr",
    };
    return std::any_of(kSkipped.begin(), kSkipped.end(), [&](const char* s) { return w == s; });
}

// Control words that stand for one character.
char32_t symbolCharacter(const std::string& w) {
    static const std::array<std::pair<const char*, char32_t>, 10> kSymbols = {{
        {"emdash", 0x2014},
        {"endash", 0x2013},
        {"bullet", 0x2022},
        {"lquote", 0x2018},
        {"rquote", 0x2019},
        {"ldblquote", 0x201C},
        {"rdblquote", 0x201D},
        {"emspace", 0x2003},
        {"enspace", 0x2002},
        {"qmspace", 0x2005},
    }};
    for (const auto& [name, c] : kSymbols)
        if (w == name)
            return c;
    return 0;
}

bool isUnderlineOn(const std::string& w) {
    return w.rfind("ul", 0) == 0 && w != "ulnone" && w != "ulc" && w.rfind("ulstyle", 0) != 0;
}

// Returns 0 to 15, or -1 for anything else, which controlSymbol takes as a damaged escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class Reader {
public:
    // Keeps only a view of the input, which must outlive the Reader.
    explicit Reader(std::string_view input) : in_(input) {}
    std::string run();

private:
    // Tokens
    void openGroup();
    bool closeGroup(); // false once the document's outer group is closed
    void controlSymbol();
    ControlWord readControlWord();
    void controlWord(const ControlWord& word);
    bool skippingFallback();

    // Meanings
    void characterWord(const ControlWord& w, CharacterFormat& c);
    bool paragraphWord(const ControlWord& w, ParagraphFormat& p);
    bool tableWord(const ControlWord& w);
    void unicode(int value);
    void byte(unsigned char b);
    void character(char32_t c);
    void tableText(unsigned char b);
    std::string css() const;

    GroupState& state() { return stack_.back(); }

    std::string_view in_;
    std::size_t pos_ = 0;
    std::vector<GroupState> stack_;
    std::size_t overflowDepth_ = 0; // groups beyond kMaxDepth, skipped whole
    int pendingSkip_ = 0;           // fallback characters still to skip after \uN
    char32_t highSurrogate_ = 0;
    HtmlBuilder html_;
    // Outlives \row, so a row without its own \trowd takes the previous definition.
    RowDefinition row_;
    std::string pendingCellBackground_;
    int pendingMerge_ = 0; // 1 first of a vertical merge, 2 merged into the cell above
    std::map<int, std::string> fonts_;
    int fontBeingNamed_ = 0;
    std::string fontName_;
    int defaultFont_ = -1;
    std::vector<Colour> colours_;
    Colour colourBeingRead_;
};

std::string Reader::run() {
    // The stack never grows past kMaxDepth, so with this reserve it does not reallocate and
    // references from state() hold across openGroup.
    stack_.reserve(kMaxDepth);
    stack_.push_back(GroupState{});
    // The size is tested between tokens, so the result may pass kMaxOutput by what one token adds.
    while (pos_ < in_.size() && html_.size() < kMaxOutput) {
        const char c = in_[pos_];
        if (c == '{') {
            ++pos_;
            openGroup();
        } else if (c == '}') {
            ++pos_;
            if (!closeGroup())
                break;
        } else if (c == '\\') {
            ++pos_;
            if (pos_ < in_.size() && isLetter(in_[pos_]))
                controlWord(readControlWord());
            else
                controlSymbol();
        } else {
            ++pos_;
            // Raw line ends only wrap the RTF source: they are not text and do not count as
            // fallback, so they are tested first.
            if (c != '\r' && c != '\n' && !skippingFallback())
                byte(static_cast<unsigned char>(c));
        }
    }
    return html_.finish(state().paragraph);
}

void Reader::openGroup() {
    // Fallback characters cannot reach across a brace, so a missing fallback does not swallow text
    // beyond its group.
    pendingSkip_ = 0;
    if (overflowDepth_ > 0 || stack_.size() >= kMaxDepth) {
        ++overflowDepth_;
        return;
    }
    stack_.push_back(stack_.back());
}

bool Reader::closeGroup() {
    pendingSkip_ = 0;
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return true;
    }
    // A font entry may end with its group instead of a semicolon.
    if (state().destination == Destination::FontTable) {
        // The name is empty when a semicolon has already stored it, and then the stored one must
        // stay.
        if (!fontName_.empty() && fonts_.size() < kMaxTableEntries)
            fonts_[fontBeingNamed_] = fontName_;
        fontName_.clear();
    }
    // stack_[0] stands for "outside the document", stack_[1] is {\rtf1 ...}:
    // closing that ends the document, and what follows it is not read.
    if (stack_.size() <= 2)
        return false;
    stack_.pop_back();
    return true;
}

// After \uN the next N characters are the fallback for readers without
// Unicode: every text byte, escape or control word counts as one.
bool Reader::skippingFallback() {
    if (pendingSkip_ <= 0)
        return false;
    --pendingSkip_;
    return true;
}

// Called with pos_ on the first letter and leaves it after the word, its number and one delimiting
// space. "\li-360 x" gives the name li and the parameter -360, and leaves "x".
ControlWord Reader::readControlWord() {
    ControlWord w;
    while (pos_ < in_.size() && isLetter(in_[pos_])) {
        if (w.name.size() < kMaxWordLength)
            w.name += in_[pos_];
        ++pos_;
    }
    bool negative = false;
    // The minus belongs to the word only when a digit follows; otherwise it stays in the input as
    // text, so "\b-x" prints "-x".
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && in_[pos_ + 1] >= '0' &&
        in_[pos_ + 1] <= '9') {
        negative = true;
        ++pos_;
    }
    long long value = 0;
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
        w.hasParameter = true;
        // Saturate: a parameter of a thousand digits is still one number.
        value = std::min<long long>(value * 10 + (in_[pos_] - '0'), 2147483647LL);
        ++pos_;
    }
    w.parameter = static_cast<int>(negative ? -value : value);
    // This space is part of the word. A second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ')
        ++pos_;
    return w;
}

void Reader::controlSymbol() {
    if (pos_ >= in_.size())
        return;
    const char c = in_[pos_++];
    if (c == '\'') {
        // Two hex digits; a damaged escape is dropped with the digits it has.
        const int high = pos_ < in_.size() ? hexDigit(in_[pos_]) : -1;
        if (high < 0)
            return;
        ++pos_;
        const int low = pos_ < in_.size() ? hexDigit(in_[pos_]) : -1;
        if (low < 0)
            return;
        ++pos_;
        // \'e9 is 14 * 16 + 9 = 233. The whole escape counts as one fallback character, so both
        // digits are consumed before the count is touched.
        if (!skippingFallback())
            byte(static_cast<unsigned char>(high * 16 + low));
        return;
    }
    if (skippingFallback())
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        byte(static_cast<unsigned char>(c));
        break;
    case '~':
        character(0x00A0);
        break;
    case '_':
        character(0x2011);
        break;
    case '*':
        // Marks an ignorable destination: the word that follows has no effect, whether it is known
        // or not, and the rest of the group is not shown.
        state().destination = Destination::Skip;
        break;
    case '\r':
    case '\n':
        // A backslash before a line end means \par. With CR LF the CR is taken here and run()
        // drops the LF, so only one paragraph ends.
        controlWord({"par", false, 0});
        break;
    default:
        break; // \- optional hyphen, \| \: index marks
    }
}

void Reader::controlWord(const ControlWord& w) {
    // Must come before the early returns below: the data may hold braces or backslashes, which
    // would upset the group count if read as RTF.
    if (w.name == "bin") {
        // Binary data: skipped without looking at it, whatever the group.
        const std::size_t length = w.hasParameter && w.parameter > 0 ? w.parameter : 0;
        // Clamped to what is left: \bin9 with four bytes remaining moves four and ends the
        // reading.
        pos_ += std::min(length, in_.size() - pos_);
        skippingFallback();
        return;
    }
    if (overflowDepth_ > 0 || state().destination == Destination::Skip)
        return;
    if (skippingFallback())
        return;
    GroupState& s = state();
    // The order of these tests matters. Destinations and table entries are matched before
    // formatting, because inside the font table \f numbers an entry instead of choosing the font
    // of the text.
    if (w.name == "fonttbl") {
        s.destination = Destination::FontTable;
    } else if (w.name == "colortbl") {
        s.destination = Destination::ColorTable;
        colours_.clear();
        colourBeingRead_ = {};
    } else if (isSkippedDestination(w.name)) {
        s.destination = Destination::Skip;
    } else if (s.destination == Destination::FontTable) {
        if (w.name == "f") {
            fontBeingNamed_ = w.parameter;
            fontName_.clear();
        }
    } else if (s.destination == Destination::ColorTable) {
        // Clamped so that each component prints as exactly two hex digits; the colour buffers in
        // tableWord and css() are sized for that.
        const int v = std::clamp(w.parameter, 0, 255);
        if (w.name == "red")
            colourBeingRead_.red = v, colourBeingRead_.set = true;
        else if (w.name == "green")
            colourBeingRead_.green = v, colourBeingRead_.set = true;
        else if (w.name == "blue")
            colourBeingRead_.blue = v, colourBeingRead_.set = true;
    } else if (w.name == "u") {
        unicode(w.parameter);
    } else if (w.name == "uc") {
        s.unicodeSkip = std::clamp(w.parameter, 0, 255);
    } else if (w.name == "deff") {
        defaultFont_ = w.parameter;
    } else if (w.name == "par") {
        html_.endParagraph(s.paragraph);
    } else if (w.name == "line") {
        html_.lineBreak();
    } else if (w.name == "tab") {
        character(U'\t');
    } else if (char32_t symbol = symbolCharacter(w.name)) {
        character(symbol);
    } else if (!paragraphWord(w, s.paragraph) && !tableWord(w)) {
        // A word that no handler knows has no effect, and the text after it is still shown.
        characterWord(w, s.chars);
    }
}

void Reader::characterWord(const ControlWord& w, CharacterFormat& c) {
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !w.hasParameter || w.parameter != 0;
    if (w.name == "plain") {
        c = CharacterFormat{};
        c.font = defaultFont_;
    } else if (w.name == "b") {
        c.bold = on;
    } else if (w.name == "i") {
        c.italic = on;
    } else if (w.name == "strike" || w.name == "striked") {
        c.strike = on;
    } else if (w.name == "v") {
        c.hidden = on;
    } else if (w.name == "ulnone") {
        c.underline = false;
    } else if (isUnderlineOn(w.name)) {
        c.underline = on;
    } else if (w.name == "super") {
        c.script = Script::Super;
    } else if (w.name == "sub") {
        c.script = Script::Sub;
    } else if (w.name == "nosupersub") {
        c.script = Script::Normal;
    } else if (w.name == "fs" && w.hasParameter) {
        // Counted in half points, so the bounds are 1 and 200 pt. A bare \fs leaves the size alone
        // instead of setting the minimum.
        c.halfPoints = std::clamp(w.parameter, 2, 400);
    } else if (w.name == "f" && w.hasParameter) {
        c.font = w.parameter;
    } else if (w.name == "cf") {
        c.colour = std::max(0, w.parameter);
    }
}

bool Reader::paragraphWord(const ControlWord& w, ParagraphFormat& p) {
    if (w.name == "pard") {
        // This also clears inTable, so \intbl must come again after \pard for a paragraph inside a
        // cell.
        p = ParagraphFormat{};
    } else if (w.name == "ql") {
        p.alignment = Alignment::Left;
    } else if (w.name == "qc") {
        p.alignment = Alignment::Center;
    } else if (w.name == "qr") {
        p.alignment = Alignment::Right;
    } else if (w.name == "qj") {
        p.alignment = Alignment::Justify;
    } else if (w.name == "li") {
        p.leftIndent = w.parameter;
    } else if (w.name == "ri") {
        p.rightIndent = w.parameter;
    } else if (w.name == "fi") {
        p.firstIndent = w.parameter;
    } else if (w.name == "sb") {
        p.spaceBefore = w.parameter;
    } else if (w.name == "sa") {
        p.spaceAfter = w.parameter;
    } else if (w.name == "intbl") {
        p.inTable = true;
    } else if (w.name == "itap") {
        // Any depth above 0 counts as in the table, in line with the flattening of nested tables.
        p.inTable = w.parameter > 0;
    } else {
        return false;
    }
    return true;
}

// Row definitions (\trowd ... \cellx) and the cell and row ends. Nested
// tables are shown flattened into the outer one.
bool Reader::tableWord(const ControlWord& w) {
    if (w.name == "trowd") {
        row_ = RowDefinition{};
        pendingCellBackground_.clear();
        pendingMerge_ = 0;
    } else if (w.name == "trleft") {
        row_.left = w.parameter;
    } else if (w.name == "cellx") {
        // The words for a cell come before the \cellx that completes it.
        // "\clcbpat2\cellx3000\cellx6000" makes two cells ending at 3000 and 6000 twips; only the
        // first can have a background, since the pending values are reset in between.
        if (row_.cells.size() < kMaxTableEntries)
            row_.cells.push_back(
                {w.parameter, pendingCellBackground_, pendingMerge_ == 1, pendingMerge_ == 2});
        pendingCellBackground_.clear();
        pendingMerge_ = 0;
    } else if (w.name == "clvmgf") {
        pendingMerge_ = 1;
    } else if (w.name == "clvmrg") {
        pendingMerge_ = 2;
    } else if (w.name == "clcbpat") {
        const std::size_t i = static_cast<std::size_t>(std::max(0, w.parameter));
        pendingCellBackground_.clear();
        // An index past the table, or an entry without components, gives no background instead of
        // black.
        if (i < colours_.size() && colours_[i].set) {
            char text[8];
            std::snprintf(text, sizeof text, "#%02x%02x%02x", colours_[i].red, colours_[i].green,
                          colours_[i].blue);
            pendingCellBackground_ = text;
        }
    } else if (w.name.rfind("clbrdr", 0) == 0 || w.name.rfind("trbrdr", 0) == 0) {
        row_.borders = true;
    } else if (w.name == "cell" || w.name == "nestcell") {
        html_.endCell(state().paragraph);
    } else if (w.name == "row" || w.name == "nestrow") {
        html_.endRow(row_);
    } else {
        return false;
    }
    return true;
}

void Reader::unicode(int value) {
    // Set before the range check, so the fallback of a value that is refused is skipped as well.
    pendingSkip_ = state().unicodeSkip;
    // \u takes a signed 16-bit value: \u-4064 is U+F020.
    if (value < -32768 || value > 65535)
        return;
    char32_t c = static_cast<char32_t>(value < 0 ? value + 65536 : value);
    if (c >= 0xD800 && c <= 0xDBFF) {
        highSurrogate_ = c;
        return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        if (highSurrogate_ != 0)
            character(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (c - 0xDC00));
        highSurrogate_ = 0;
        return;
    }
    highSurrogate_ = 0;
    character(c);
}

void Reader::byte(unsigned char b) {
    if (overflowDepth_ > 0)
        return;
    GroupState& s = state();
    switch (s.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        if (b == ';') {
            if (fonts_.size() < kMaxTableEntries)
                fonts_[fontBeingNamed_] = fontName_;
            fontName_.clear();
        } else if (fontName_.size() < kMaxFontName && b >= 0x20) {
            AppendUtf8(fontName_, textCharacter(b));
        }
        return;
    case Destination::ColorTable:
        // The position in the vector is the number that \cf and \clcbpat use. In
        // "\colortbl;\red255\green0\blue0;" the first semicolon adds entry 0 without a colour and
        // the second adds entry 1, #ff0000.
        if (b == ';' && colours_.size() < kMaxTableEntries) {
            colours_.push_back(colourBeingRead_);
            colourBeingRead_ = {};
        }
        return;
    case Destination::Text:
        break;
    }
    if (b == '\t')
        character(U'\t');
    else if (b >= 0x20)
        character(textCharacter(b));
}

void Reader::character(char32_t c) {
    if (c == 0 || overflowDepth_ > 0)
        return;
    const GroupState& s = state();
    if (s.destination != Destination::Text || s.chars.hidden)
        return;
    std::string utf8;
    AppendUtf8(utf8, c);
    html_.text(utf8, css());
}

// Returns declarations separated by semicolons, with none at the end. 23 half points give
// "font-size:11.5pt": 23 / 2 is 11 and the odd half adds ".5".
std::string Reader::css() const {
    const CharacterFormat& c = stack_.back().chars;
    std::string style =
        "font-size:" + std::to_string(c.halfPoints / 2) + (c.halfPoints % 2 ? ".5" : "") + "pt";
    if (c.bold)
        style += ";font-weight:700";
    if (c.italic)
        style += ";font-style:italic";
    // Both lines share one declaration, since a second text-decoration would replace the first.
    if (c.underline || c.strike)
        style += std::string(";text-decoration:") + (c.underline ? "underline" : "") +
                 (c.underline && c.strike ? " " : "") + (c.strike ? "line-through" : "");
    if (c.script != Script::Normal)
        style += c.script == Script::Super ? ";vertical-align:super" : ";vertical-align:sub";
    // Text before any \f is in the document's default font.
    auto font = fonts_.find(c.font >= 0 ? c.font : defaultFont_);
    if (font != fonts_.end() && !font->second.empty()) {
        // These characters could end or alter the quoted name or the declaration around it, so
        // they are left out.
        std::string name;
        for (char ch : font->second)
            if (ch != '\'' && ch != '"' && ch != ';' && ch != '\\')
                name += ch;
        style += ";font-family:'" + name + "'";
    }
    if (c.colour > 0 && static_cast<std::size_t>(c.colour) < colours_.size() &&
        colours_[c.colour].set) {
        char text[16];
        const Colour& k = colours_[c.colour];
        std::snprintf(text, sizeof text, ";color:#%02x%02x%02x", k.red, k.green, k.blue);
        style += text;
    }
    return style;
}

// A document begins "{\rtf" after optional blanks (and a byte-order mark
// some tools leave in front).
bool looksLikeRtf(std::string_view data) {
    std::size_t i = 0;
    if (data.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    // i never exceeds data.size(), so substr does not throw. Only the prefix is compared, so
    // "{\rtf1" matches.
    return data.substr(i, 5) == "{\\rtf";
}

} // namespace

std::optional<std::string> RtfToHtml(std::string_view rtf) {
    if (!looksLikeRtf(rtf))
        return std::nullopt;
    // looksLikeRtf has shown that only a byte-order mark and blanks come before this brace, so the
    // find succeeds and the Reader's first token opens the document's group.
    std::size_t start = rtf.find('{');
    return Reader(rtf.substr(start)).run();
}

std::optional<std::string> FrictionSizeRefusal(const std::string& fileName, std::size_t rtfBytes) {
    // The limit itself is allowed: 1048576 bytes pass, 1048577 are refused.
    if (rtfBytes <= kMaxFrictionRtfBytes)
        return std::nullopt;
    return fileName + " is " + std::to_string(rtfBytes) +
           " bytes long; the friction window shows documents of up to " +
           std::to_string(kMaxFrictionRtfBytes) + " bytes.";
}

std::optional<std::string> FrictionOutputRefusal(const std::string& fileName,
                                                 std::size_t htmlBytes) {
    // Compared with the size of the HTML, markup included, so an RTF file within its own limit can
    // still be refused here.
    if (htmlBytes <= kMaxFrictionHtmlBytes)
        return std::nullopt;
    return fileName + " holds more than the friction window shows (" + std::to_string(htmlBytes) +
           " bytes of text and tables; up to " + std::to_string(kMaxFrictionHtmlBytes) + ").";
}

} // namespace velquor
