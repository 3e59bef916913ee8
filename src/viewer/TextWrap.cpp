/*
 * Lines are filled greedily: WrapText cuts the text at blanks and gives each word to a
 * LineBreaker, which keeps one open line and closes it when the next word no longer fits. Empty
 * pieces between blanks are skipped, so runs of blanks collapse to one and leading or trailing
 * blanks vanish. A breaker serves one text, since finish() moves its lines out.
 */
#include "viewer/TextWrap.h"

namespace velquor {

namespace {

// The length of the UTF-8 character that starts with `lead`.
std::size_t characterLength(unsigned char lead) {
    // Tested from the highest lead byte down: 0xE2 fails here and passes the next test, giving 3.
    // A stray continuation byte counts as 1, so breakWord still advances.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

class LineBreaker {
public:
    LineBreaker(int width, const TextMetrics& metrics, bool bold)
        : width_(width), metrics_(metrics), bold_(bold) {}

    void addWord(const std::string& word) {
        const std::string joined = line_.empty() ? word : line_ + " " + word;
        if (fits(joined)) {
            line_ = joined;
            return;
        }
        if (!line_.empty())
            finishLine();
        if (fits(word))
            line_ = word;
        else
            breakWord(word);
    }

    std::vector<std::string> finish() {
        // The second condition gives an empty text its one empty line.
        if (!line_.empty() || lines_.empty())
            finishLine();
        return std::move(lines_);
    }

private:
    bool fits(const std::string& text) const { return metrics_.textWidth(text, bold_) <= width_; }

    void finishLine() {
        lines_.push_back(line_);
        line_.clear();
    }

    // Character by character; at least one character per line, so a line
    // too narrow for any still makes progress.
    void breakWord(const std::string& word) {
        for (std::size_t at = 0; at < word.size();) {
            const std::size_t length = characterLength(static_cast<unsigned char>(word[at]));
            const std::string character = word.substr(at, length);
            // The open line is checked first, so a character too wide for the width still gets a
            // line of its own.
            if (!line_.empty() && !fits(line_ + character))
                finishLine();
            line_ += character;
            at += length;
        }
    }

    int width_;
    const TextMetrics& metrics_;
    bool bold_;
    std::string line_;
    std::vector<std::string> lines_;
};

} // namespace

std::vector<std::string> WrapText(const std::string& text, int width, const TextMetrics& metrics,
                                  bool bold) {
    LineBreaker breaker(width, metrics, bold);
    std::size_t start = 0;
    // For "ab" the blank is taken at 2 and start becomes 3, past the size, which ends the loop.
    while (start <= text.size()) {
        std::size_t blank = text.find(' ', start);
        if (blank == std::string::npos)
            blank = text.size();
        if (blank > start)
            breaker.addWord(text.substr(start, blank - start));
        start = blank + 1;
    }
    return breaker.finish();
}

} // namespace velquor
