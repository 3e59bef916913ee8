#pragma once

#include "viewer/FileDrawing.h"
#include "viewer/bitmap/SaveBitmap.h"

#include <QFont>

#include <optional>
#include <string>

namespace velquor {

class ProgressMeter;
struct Progress;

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
// With a `meter`, each record painted is a step of its current part.
void SaveDrawingPdf(const FileDrawing& drawing, const QFont& font, int dpi, int width,
                    const std::string& path, ProgressMeter* meter = nullptr);

// "Save Image" of the viewer's drawing, `width` pixels at `dpi` wide, in the
// kind its name asks for (ImageFormatOf), written under a temporary name and
// put in place only when whole. Returns what was cut from a drawing too large
// for an image, if anything. `progress` goes from the first row (or page) to
// 100 when the file is in place; when it asks to stop, RunCancelled passes
// through and nothing stands under `path`. Throws AppError or
// std::runtime_error when the file cannot be written.
std::optional<std::string> SaveDrawingImage(const FileDrawing& drawing, const QFont& font, int dpi,
                                            int width, const std::string& path,
                                            const Progress* progress = nullptr);

} // namespace velquor
