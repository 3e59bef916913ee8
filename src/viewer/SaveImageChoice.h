#pragma once

#include <string>

namespace velquor {

// "Save Image": the dialog's title and the kinds of file it offers. The
// one-bit bitmap is the program's own form and comes first; PNG keeps the
// colours of the drawing (the red band of a failed record) and PDF keeps its
// text and lines sharp at any size.
inline constexpr char kSaveImageTitle[] = "Save Image";
enum class ImageFormat { Bitmap, Png, Pdf };

// "1-bit Bitmap (*.bmp);;PNG Image (*.png);;PDF Document (*.pdf);;All Files(*.*)"
std::string SaveImageFilter();
// The format a chosen name asks for, by its extension in any case; a name
// with another extension or none is written as the bitmap, as it always was.
ImageFormat ImageFormatOf(const std::string& path);

// A file beside the calculation file named after it: "/cases/smith.vqx" with
// "pdf" gives "/cases/smith.pdf". The name a report or an image of the case
// is offered under.
std::string NamedAfterCalcFile(const std::string& calcFilePath, const std::string& extension);

} // namespace velquor
