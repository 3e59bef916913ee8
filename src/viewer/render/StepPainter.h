#pragma once

#include "viewer/DrawStep.h"
#include "viewer/FileDrawing.h"
#include "viewer/render/QtTextMetrics.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;
class QRectF;

namespace velquor {

// Decodes a stored formula picture (bitmap file bytes plus the filler byte);
// a null image when the bytes are not a picture.
QImage DecodePicture(const std::string& bytes);

// The decoded pictures of a drawing, a few at a time: only the records on
// screen (or in the band being written) need theirs.
class PictureCache {
public:
    explicit PictureCache(const FileDrawing& drawing, std::size_t capacity = 64);
    const QImage& picture(int id);

private:
    const FileDrawing& drawing_;
    std::size_t capacity_;
    std::list<int> recent_;
    std::unordered_map<int, std::pair<QImage, std::list<int>::iterator>> images_;
};

// The band over a record that failed verification, under white text: a dark
// red that prints as a dark grey and becomes black in a one-bit image, so the
// band reads on screen, on paper and in "Save Image" alike.
QColor BannerColour();

// Paints a record's picture into its place some other way than its stored
// bitmap (as vectors, say); false leaves the bitmap to be painted.
using PicturePainter = std::function<bool(QPainter&, const QRectF&)>;

// Paints drawing steps with the fonts of `metrics`, on a device of the same
// dpi. Positions are twips; `top` is the twips of the steps' y = 0 and
// `originY` the device pixel row that twips 0 falls on (negative when the
// drawing is scrolled or painted in bands).
class StepPainter {
public:
    StepPainter(const QtTextMetrics& metrics, QColor ink);

    // `analysis`: the stored uncertainty analysis the chart steps show.
    void paint(QPainter& painter, const std::vector<DrawStep>& steps, long long top,
               long long originY, const QImage& picture, const PicturePainter& paintPicture = {},
               const std::string& analysis = {}) const;

    // The records of `drawing` that reach into the device rows [0, rows);
    // `painted`, when given, is called after each.
    void paintDrawing(QPainter& painter, const FileDrawing& drawing, PictureCache& pictures,
                      long long originY, int rows, const std::function<void()>& painted = {}) const;

private:
    long long pixelRow(long long twips) const;
    void paintChart(QPainter& painter, StepKind kind, const QRectF& place,
                    const std::string& analysis) const;

    const QtTextMetrics& metrics_;
    QColor ink_;
};

} // namespace velquor
