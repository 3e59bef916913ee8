#pragma once

#include "viewer/FileDrawing.h"
#include "viewer/bitmap/SaveBitmap.h"

#include <QFont>

#include <string>

namespace velquor {

// "Save Image" as PNG: the pixels of `source` in their colours. A PNG is
// made whole in memory, so a drawing of more than kMostPngPixels is refused
// (the one-bit bitmap, written row by row, takes any size). Throws AppError
// when the file cannot be written.
inline constexpr long long kMostPngPixels = 1LL << 26;
void SavePng(const PixelSource& source, const std::string& path);

// "Save Image" as PDF: the drawing painted as vectors, `width` pixels at
// `dpi` wide, on one page as tall as the drawing; a drawing taller than a PDF
// page may be (200 inches) goes on as many pages as it needs, each taking up
// where the last ended. Throws AppError when the file cannot be written.
void SaveDrawingPdf(const FileDrawing& drawing, const QFont& font, int dpi, int width,
                    const std::string& path);

} // namespace velquor
