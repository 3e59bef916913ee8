#pragma once

#include <QFont>
#include <QSizeF>

#include <functional>
#include <string>

class QPainter;
class QRectF;

namespace velquor::plots {

// A chart saved from its context menu: a PNG for pasting, an SVG or a PDF
// whose lines and text stay sharp in a report at any size.
enum class ChartFormat { Png, Svg, Pdf };

// "PNG Image (*.png);;SVG Drawing (*.svg);;PDF Document (*.pdf)"
std::string ChartFileFilter();
// The format a file name asks for by its extension, in any case; PNG for a
// name with another extension or none.
ChartFormat ChartFormatOf(const std::string& path);

// Paints one chart into `area`.
using ChartPainter = std::function<void(QPainter&, const QRectF& area)>;

// Writes the chart, `size` device-independent pixels as it is shown, in the
// format its name asks for, with `font` for its text. A PNG has twice the
// pixels, so that it stays sharp on a page. False when the file cannot be
// written.
bool SaveChart(const ChartPainter& paint, const QSizeF& size, const QFont& font,
               const std::string& path);

} // namespace velquor::plots
