#pragma once

#include <string>
#include <vector>

namespace velquor {

// A PicturePlaceholder is a frame where a picture too large to draw stands;
// Histogram and Sensitivity hold the place of the charts of the record's
// stored uncertainty analysis; a Banner is the red band over a record that
// failed verification, its text in Text steps marked onBanner.
enum class StepKind { Text, Picture, PicturePlaceholder, Histogram, Sensitivity, Banner };

// One thing to paint, in twips relative to the top of what it belongs to (a
// record, or a page of the report). A Text step is drawn with its top-left
// corner at (x, y); the Picture step stands for the record's formula picture,
// painted at its own size.
struct DrawStep {
    StepKind kind = StepKind::Text;
    int x = 0;
    int y = 0;
    int width = 0;  // the text's measured width, or the picture's width
    int height = 0; // one line, or the picture's height
    std::string text;
    bool bold = false;
    bool underline = false;
    bool onBanner = false; // Text painted light on the banner's red
};

// The font facts the print cursor needs, in twips. The windows answer them for
// the screen, the bitmap or the printer; tests answer them with fixed numbers.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual int lineHeight() const = 0;       // h
    virtual int averageCharWidth() const = 0; // c
    virtual int textWidth(const std::string& text, bool bold) const = 0;
};

} // namespace velquor
