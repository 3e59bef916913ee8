#pragma once

#include "plots/Plots.h"

#include <QWidget>

#include <functional>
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

    // Each chart's context menu saves it as PNG, SVG or PDF.
    enum class Chart { Histogram, Sensitivity };
    std::optional<Chart> chartAt(const QPoint& point) const;
    // Where a chart is painted: side by side, or one over the other in a tall column.
    QRectF areaOf(Chart chart) const;
    // Asks for a file (through askFileName) and writes the chart there; a
    // file that cannot be written is said in a message.
    void saveChart(Chart chart);
    // The save dialog, offered the chart's name; the main window opens it in
    // the folder last used, a test answers it. nullopt when cancelled.
    std::function<std::optional<QString>(const QString& title, const QString& filter,
                                         const QString& suggestedName)>
        askFileName;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paintChart(QPainter& painter, Chart chart, const QRectF& area) const;
    // Lines of text the charts would like: more for a sensitivity chart of many rows.
    int preferredLines() const;

    std::optional<plots::HistogramPlot> histogram_;
    std::optional<plots::SensitivityPlot> sensitivity_;
};

} // namespace velquor
