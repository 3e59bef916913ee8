/*
 * Decides from a bitmap's header alone how large a picture is drawn, without decoding its pixels.
 * PlanPicture gets the pixel size from BitmapPixelSize and passes it to IsOversized. Bytes with no
 * usable size raise an AppError, while an oversized picture yields a placeholder plan with a
 * message.
 */
#include "viewer/PictureSize.h"

#include "base/AppError.h"

#include <cstdint>
#include <cstdlib>

namespace velquor {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;

// Does no bounds check, so callers must have checked the length. Bytes 2C 01 are taken from the
// last: 1, then 1 * 256 + 44 = 300.
std::uint32_t readLittleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

std::optional<PictureSize> BitmapPixelSize(const std::string& bytes) {
    if (bytes.size() < kFileHeaderSize + kCoreHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const std::uint32_t headerSize = readLittleEndian(bytes, kFileHeaderSize, 4);
    PictureSize size;
    if (headerSize == kCoreHeaderSize) {
        size.width = static_cast<std::int16_t>(readLittleEndian(bytes, 18, 2));
        size.height = static_cast<std::int16_t>(readLittleEndian(bytes, 20, 2));
    } else if (headerSize >= 40 && bytes.size() - kFileHeaderSize >= headerSize) {
        size.width = static_cast<std::int32_t>(readLittleEndian(bytes, 18, 4));
        // A negative height is a top-down bitmap of the same size; -2^31 has
        // no positive int32, hence the 64-bit value.
        size.height = std::llabs(
            static_cast<long long>(static_cast<std::int32_t>(readLittleEndian(bytes, 22, 4))));
    } else {
        return std::nullopt;
    }
    // Only the height of the longer header loses its sign, so a negative width ends here.
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    return size;
}

bool IsOversized(const PictureSize& pixels) {
    // The sides are tested first, so the product is formed only from sides within the limit.
    return pixels.width > kMaxPictureSide || pixels.height > kMaxPictureSide ||
           pixels.width * pixels.height > kMaxPicturePixels;
}

PicturePlan PlanPicture(const std::string& bytes) {
    const auto pixels = BitmapPixelSize(bytes);
    if (!pixels)
        throw AppError(kInvalidPicture, "Invalid picture");
    if (IsOversized(*pixels))
        return {kPlaceholderTwips, true,
                "the picture claims " + std::to_string(pixels->width) + " x " +
                    std::to_string(pixels->height) + " pixels, more than Velquor draws (" +
                    std::to_string(kMaxPictureSide) + " a side, " +
                    std::to_string(kMaxPicturePixels) + " in all); a frame stands in its place"};
    return {
        {pixels->width * kTwipsPerPicturePixel, pixels->height * kTwipsPerPicturePixel}, false, {}};
}

} // namespace velquor
