#pragma once

#include <QImage>
#include <QSize>

#include <string_view>

namespace velquor {

// The picture of a formula ("ac1", "DA5P"; case does not matter), drawn on
// first use and cached. A null image for a name the program does not carry.
// Not thread-safe: pictures are drawn on the user-interface thread only.
QImage FormulaPicture(std::string_view name);

// The same picture drawn with its body text `pixelSize` pixels high (the
// windows draw it at the size their own text needs), cached per size.
QImage FormulaPicture(std::string_view name, int pixelSize);

// The icon size for the formula list in large-icon mode. Pictures are wider
// than tall; at this size the longest one-line equations stay legible once
// scaled down (keep the aspect ratio, scale smoothly).
constexpr QSize kFormulaIconSize(240, 96);

} // namespace velquor
