#pragma once

#include <QImage>

#include <string_view>

namespace velquor {

// The picture of a formula ("ac1", "DA5P"; case does not matter), drawn on
// first use and cached. A null image for a name the program does not carry.
QImage FormulaPicture(std::string_view name);

} // namespace velquor
