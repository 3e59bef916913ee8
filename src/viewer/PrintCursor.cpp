/*
 * Turns print calls into a list of DrawSteps. Text and boxes are recorded at the current position,
 * text also with the bold, underline and banner flags in force, and only text moves the position
 * itself. Moves that add to a coordinate go through AddTwips, so a long record cannot wrap around
 * int.
 */
#include "viewer/PrintCursor.h"

#include "base/Utf8Text.h"
#include "viewer/Twips.h"

#include <algorithm>

namespace velquor {

// The metrics are held by reference and must outlive the cursor.
PrintCursor::PrintCursor(const TextMetrics& metrics, int y) : metrics_(metrics), y_(y) {}

void PrintCursor::newLine() {
    x_ = 0;
    y_ = AddTwips(y_, metrics_.lineHeight());
}

void PrintCursor::moveDown(int twips) {
    y_ = AddTwips(y_, twips);
}

void PrintCursor::column(int n) {
    // Widened before multiplying, so the range check sees the true product: column 5 at 100 twips
    // gives 400.
    const int target = CheckedTwips(static_cast<long long>(n - 1) * metrics_.averageCharWidth());
    if (x_ > target)
        newLine();
    x_ = target;
}

void PrintCursor::text(const std::string& stored) {
    if (stored.empty())
        return;
    // Whatever a file holds, a line is laid out from a bounded text.
    const std::string text = ShownText(stored);
    DrawStep step;
    step.kind = StepKind::Text;
    step.x = x_;
    step.y = y_;
    step.width = metrics_.textWidth(text, bold_);
    step.height = metrics_.lineHeight();
    step.text = text;
    step.bold = bold_;
    step.underline = underline_;
    step.onBanner = onBanner_;
    x_ = AddTwips(x_, step.width);
    right_ = std::max(right_, x_);
    steps_.push_back(std::move(step));
}

void PrintCursor::picture(int x, int width, int height, bool placeholder) {
    box(placeholder ? StepKind::PicturePlaceholder : StepKind::Picture, x, width, height);
}

void PrintCursor::box(StepKind kind, int x, int width, int height) {
    DrawStep step;
    step.kind = kind;
    step.x = x;
    step.y = y_;
    step.width = width;
    step.height = height;
    right_ = std::max(right_, AddTwips(x, width));
    steps_.push_back(std::move(step));
}

std::vector<DrawStep> PrintCursor::takeSteps() {
    std::vector<DrawStep> taken;
    // The swap empties the cursor's list; position, flags and right edge stay.
    taken.swap(steps_);
    return taken;
}

} // namespace velquor
