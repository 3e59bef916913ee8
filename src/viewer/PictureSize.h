#pragma once

#include <optional>
#include <string>

namespace velquor {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The formula pictures are screen bitmaps: one pixel is 15 twips (96 per inch),
// which is the size they are painted at on the surface and on paper.
inline constexpr int kTwipsPerPicturePixel = 15;

// Width and height in pixels from the headers of a Windows bitmap file
// (information or core header); nullopt when the bytes are not one. Bytes
// after the pixel rows (the stored filler byte) are ignored.
std::optional<PictureSize> BitmapPixelSize(const std::string& bytes);

// The picture's size in twips; throws AppError 481 "Invalid picture" when the
// bytes are not a bitmap, as loading it would.
PictureSize PictureTwips(const std::string& bytes);

} // namespace velquor
