/*
 * Writes the bitmap in one forward pass: the header's sizes follow from width and height, so
 * nothing has to be patched afterwards. Rows are then read from the source, packed into one reused
 * buffer and written. The path overload opens the file, lets the stream overload do the writing
 * and turns a failed stream into an AppError by way of errno; the stream overload leaves the
 * stream's state for its caller to check.
 */
#include "viewer/bitmap/SaveBitmap.h"

#include "base/AppError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

namespace velquor {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kColourTableSize = 8; // black, then white
// 14 + 40 + 8 = 62, the offset of the first pixel byte.
constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kColourTableSize;

class HeaderWriter {
public:
    void u16(std::uint16_t v) { bytes(v, 2); }
    void u32(std::uint32_t v) { bytes(v, 4); }
    const std::string& data() const { return data_; }

private:
    void bytes(std::uint32_t v, int count) {
        // Shifting fixes the byte order whatever the machine's own is: 0x4d42 comes out as 42 4d.
        for (int i = 0; i < count; ++i)
            data_ += static_cast<char>((v >> (8 * i)) & 0xff); // little-endian
    }
    std::string data_;
};

std::string header(std::uint32_t width, std::uint32_t height, std::uint32_t imageSize) {
    HeaderWriter h;
    h.u16(0x4d42); // "BM"
    h.u32(kPixelOffset + imageSize);
    h.u16(0);
    h.u16(0);
    h.u32(kPixelOffset);
    h.u32(kInfoHeaderSize);
    h.u32(width);
    h.u32(height); // positive: the bottom row comes first
    h.u16(1);      // planes
    h.u16(1);      // bits per pixel
    h.u32(0);      // no compression
    h.u32(imageSize);
    for (int unused = 0; unused < 4; ++unused) // resolutions, colours used, important
        h.u32(0);
    h.u32(0x000000); // colour 0: black (blue, green, red, zero)
    h.u32(0xffffff); // colour 1: white
    return h.data();
}

// The nearer of black and white in RGB space: white when r + g + b exceeds
// half of 3 × 255 (the sum is whole, so there is never a tie).
bool nearerWhite(std::uint32_t rgb) {
    const unsigned sum = ((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff);
    // Doubling avoids the fraction in 382.5: a sum of 382 gives 764 and is black, 383 gives 766
    // and is white.
    return 2 * sum > 3 * 255;
}

void packRow(const std::vector<std::uint32_t>& rgb, int width, std::string& row) {
    std::fill(row.begin(), row.end(), '\0'); // padding stays zero
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. A set bit picks colour 1,
    // white, so pixels missing from a short row stay black.
    for (int x = 0; x < width && x < static_cast<int>(rgb.size()); ++x)
        if (nearerWhite(rgb[static_cast<std::size_t>(x)]))
            row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
}

AppError writeError(const std::string& path, int error) {
    if (error == ENOSPC)
        return {errors::DiskFull, "Disk full ('" + path + "')"};
    if (error == ENOENT || error == ENOTDIR)
        return {errors::PathNotFound, "Path not found ('" + path + "')"};
    return {errors::PathFileAccess, "Path/File access error ('" + path + "')"};
}

} // namespace

void SaveBitmap(const PixelSource& source, std::ostream& out) {
    const int width = source.width();
    const int height = source.height();
    if (width < 0 || height < 0)
        throw errors::invalidArgument();
    // Rounded up to whole groups of 32 pixels: a width of 32 takes 4 bytes, 33 takes 8.
    const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(width) + 31) / 32) * 4;
    const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(height);
    out << header(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), imageSize);
    std::vector<std::uint32_t> rgb;
    std::string row(rowBytes, '\0');
    for (int y = height - 1; y >= 0; --y) {
        rgb.assign(static_cast<std::size_t>(width), 0);
        source.readRow(y, rgb);
        packRow(rgb, width, row);
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

void SaveBitmap(const PixelSource& source, const std::string& path) {
    // Cleared so that a value left by an earlier call is not reported as this file's error.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw writeError(path, errno);
    SaveBitmap(source, file);
    // Closing flushes what is still buffered, so a full disk may show only now; the stream has to
    // be tested after it.
    file.close();
    if (!file)
        throw writeError(path, errno);
}

} // namespace velquor
