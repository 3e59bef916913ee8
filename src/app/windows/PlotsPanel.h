#pragma once

#include "plots/Plots.h"

#include <QWidget>

#include <optional>

namespace velquor {

// The charts of the shown answer while Ranges is on: the Monte Carlo
// histogram with its percentile and threshold lines on the left (or on top,
// in a tall column), the sensitivity bars beside (or under) it, painted as
// vectors by the shared chart code.
class PlotsPanel : public QWidget {
    Q_OBJECT
public:
    explicit PlotsPanel(QWidget* parent = nullptr);

    void showPlots(std::optional<plots::HistogramPlot> histogram,
                   std::optional<plots::SensitivityPlot> sensitivity);
    bool hasHistogram() const { return histogram_.has_value(); }
    bool hasSensitivity() const { return sensitivity_.has_value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lines of text the charts would like: more for a sensitivity chart of many rows.
    int preferredLines() const;

    std::optional<plots::HistogramPlot> histogram_;
    std::optional<plots::SensitivityPlot> sensitivity_;
};

} // namespace velquor
