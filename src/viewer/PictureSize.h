#pragma once

#include <optional>
#include <string>

namespace velquor {

// A size in pixels or twips. Pixel sizes read from a file are 64-bit: a
// header may claim anything up to 2^31 a side, and that must be measurable
// before it is refused.
struct PictureSize {
    long long width = 0;
    long long height = 0;
};

// The formula pictures are screen bitmaps: one pixel is 15 twips (96 per inch),
// which is the size they are painted at on the surface and on paper.
inline constexpr int kTwipsPerPicturePixel = 15;

// The largest stored picture that is drawn. The program's own formula
// pictures are a few hundred pixels a side; anything beyond this bound comes
// from a damaged or hostile file, and drawing it would allocate gigabytes.
inline constexpr long long kMaxPictureSide = 4096;
inline constexpr long long kMaxPicturePixels = 4096LL * 1024;

// What stands in place of a picture too large to draw: a frame of this size.
inline constexpr PictureSize kPlaceholderTwips{2880, 720};

inline constexpr int kInvalidPicture = 481;

// Width and height in pixels from the headers of a Windows bitmap file
// (information or core header); nullopt when the bytes are not one. Bytes
// after the pixel rows (the stored filler byte) are ignored.
std::optional<PictureSize> BitmapPixelSize(const std::string& bytes);

bool IsOversized(const PictureSize& pixels);

// How a record's picture is laid out: at its own size in twips, or, when it is
// oversized, as the placeholder frame together with the reason.
struct PicturePlan {
    PictureSize twips;
    bool placeholder = false;
    std::string problem;
};

// Throws AppError 481 "Invalid picture" when the bytes are not a bitmap, as
// loading it would.
PicturePlan PlanPicture(const std::string& bytes);

} // namespace velquor
