/*
 * Draws one A4 page, a title line above a speed–time chart and a distance–time chart, and writes
 * it as a PDF. The page goes to the pending output's path, and the commit comes only after the
 * painter has ended without error. A failure to begin or end throws before it.
 */
#include "cli/FileArgs.h"
#include "cli/PrecrashDrawing.h"
#include "plots/PrecrashPlots.h"
#include "precrash/Answers.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace velquor::cli {

void WritePrecrashPdf(const std::string& path, const std::string& title,
                      const precrash::PrecrashTable& table, const precrash::Answers& answers) {
    PendingOutput output(path);
    {
        // The inner block destroys the painter and then the writer, so the file is closed before
        // the commit.
        QPdfWriter writer(QString::fromStdString(output.path()));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // Set before the page is measured, since width, height and font metrics all count in these
        // dots.
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Velquor"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Failure("cannot write " + path);
        QFont font = painter.font();
        font.setPointSizeF(9);
        painter.setFont(font);
        const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        const double line = QFontMetricsF(font, &writer).height();
        painter.drawText(QPointF(0, line), QString::fromStdString(title));
        // Two lines go to the title, and each chart gives up one more as spacing. With a height of
        // 6300 and a line of 200, chartHeight is 2950: the speed chart spans 400 to 3150, the
        // distance chart 3350 to 6100.
        const double chartHeight = (page.height() - 2 * line) / 2;
        const QRectF speedArea(0, 2 * line, page.width(), chartHeight - line);
        const QRectF distanceArea(0, 2 * line + chartHeight, page.width(), chartHeight - line);
        plots::PaintSpeedTime(painter, plots::SpeedTimeOf(table, answers), speedArea);
        plots::PaintDistanceTime(painter, plots::DistanceTimeOf(answers), distanceArea);
        if (!painter.end())
            throw Failure("cannot write " + path);
    }
    output.commit();
}

} // namespace velquor::cli
