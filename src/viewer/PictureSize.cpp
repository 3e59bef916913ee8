#include "viewer/PictureSize.h"

#include "base/AppError.h"

#include <cstdint>
#include <cstdlib>

namespace velquor {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr int kInvalidPicture = 481;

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
    } else if (headerSize >= 40 && bytes.size() >= kFileHeaderSize + headerSize) {
        size.width = static_cast<std::int32_t>(readLittleEndian(bytes, 18, 4));
        // A negative height is a top-down bitmap of the same size.
        size.height = std::abs(static_cast<std::int32_t>(readLittleEndian(bytes, 22, 4)));
    } else {
        return std::nullopt;
    }
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    return size;
}

PictureSize PictureTwips(const std::string& bytes) {
    const auto pixels = BitmapPixelSize(bytes);
    if (!pixels)
        throw AppError(kInvalidPicture, "Invalid picture");
    return {pixels->width * kTwipsPerPicturePixel, pixels->height * kTwipsPerPicturePixel};
}

} // namespace velquor
