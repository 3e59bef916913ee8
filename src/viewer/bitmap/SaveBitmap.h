#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace velquor {

// Where SaveBitmap takes its pixels from: a drawing surface, an image, or a
// test's pattern. Rows are asked one at a time, so a large surface never has
// to exist as one whole image in memory.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Fills `rgb` with width() pixels of row y (0 = the top row), 0xRRGGBB each.
    virtual void readRow(int y, std::vector<std::uint32_t>& rgb) const = 0;
};

// Writes the pixels as a one-bit Windows bitmap: the 62-byte header (file
// header, information header, black and white colour table), then the rows
// bottom first, each padded to a multiple of 4 bytes. Each pixel becomes the
// nearer of black and white.
void SaveBitmap(const PixelSource& source, std::ostream& out);

// The same into a file; an existing file is replaced whole. Throws AppError
// when the file cannot be written.
void SaveBitmap(const PixelSource& source, const std::string& path);

} // namespace velquor
