#pragma once

#include "viewer/DrawStep.h"

#include <string>
#include <vector>

namespace velquor {

// The print position of a drawing surface or a printer page: new lines,
// columns measured in average character widths, and text that moves the
// position right by its own width. Everything printed is recorded as steps.
// A position that would leave the int range throws GeometryOverflow.
class PrintCursor {
public:
    explicit PrintCursor(const TextMetrics& metrics, int y = 0);

    int x() const { return x_; }
    int y() const { return y_; }
    int lineHeight() const { return metrics_.lineHeight(); }
    void setX(int x) { x_ = x; }
    void moveDown(int twips);

    void newLine();
    // Column n sits at (n - 1) average character widths; from a position
    // already right of it the cursor first goes to a new line.
    void column(int n);
    void text(const std::string& text);
    void setBold(bool on) { bold_ = on; }
    void setUnderline(bool on) { underline_ = on; }
    void setOnBanner(bool on) { onBanner_ = on; }
    // Records the picture (or the frame in its place) at (x, current y); the
    // position does not move.
    void picture(int x, int width, int height, bool placeholder = false);
    // Records a step of `kind` that fills a box at (x, current y); the
    // position does not move.
    void box(StepKind kind, int x, int width, int height);

    const std::vector<DrawStep>& steps() const { return steps_; }
    std::vector<DrawStep> takeSteps();
    // The right edge of everything drawn so far.
    int rightEdge() const { return right_; }

private:
    const TextMetrics& metrics_;
    int x_ = 0;
    int y_ = 0;
    int right_ = 0;
    bool bold_ = false;
    bool underline_ = false;
    bool onBanner_ = false;
    std::vector<DrawStep> steps_;
};

} // namespace velquor
