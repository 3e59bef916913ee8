/*
 * Pins down the bytes of the one-bit-per-pixel BMP that SaveBitmap writes from a PixelSource. The
 * byte-level tests save generated pixels into a string stream and read fields back at fixed
 * offsets. The remaining tests go through a file path, to cover replacing a file, a path that
 * cannot be opened and reading by QImage. Pixel data starts at offset 62, after a 14-byte file
 * header, a 40-byte info header and two 4-byte palette entries.
 */
#include "viewer/bitmap/SaveBitmap.h"
#include "base/AppError.h"
#include "support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>

namespace velquor {
namespace {

// A pattern of pixels given by a function; records the order rows are asked in.
class PatternSource : public PixelSource {
public:
    PatternSource(int w, int h, std::function<std::uint32_t(int, int)> pixel)
        : w_(w), h_(h), pixel_(std::move(pixel)) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    // Writes rgb[0] to rgb[w_ - 1] in place without resizing, so the caller must pass a vector of
    // at least w_ elements. The method is const, which is why rowsAsked is mutable.
    void readRow(int y, std::vector<std::uint32_t>& rgb) const override {
        rowsAsked.push_back(y);
        for (int x = 0; x < w_; ++x)
            rgb[static_cast<std::size_t>(x)] = pixel_(x, y);
    }
    mutable std::vector<int> rowsAsked;

private:
    int w_, h_;
    std::function<std::uint32_t(int, int)> pixel_;
};

std::string save(const PixelSource& source) {
    std::ostringstream out;
    SaveBitmap(source, out);
    return out.str();
}

// Assembles four bytes lowest first, the BMP order, whatever the host's own order. Going through
// unsigned char keeps a byte of 0x80 or more from being sign-extended over the others.
std::uint32_t u32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(
        static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
        static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<unsigned char>(b[at + 3]) << 24);
}
std::uint16_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

struct SizeCase {
    const char* name;
    int width, height;
    std::uint32_t rowBytes;
};
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

// rowBytes is the width in bits rounded up to whole 32-bit words: 33 pixels need 5 bytes and take
// 8; 100 need 13 and take 16, so 50 rows give 62 + 800 = 862 bytes.
const SizeCase kSizes[] = {
    {"OnePixelWideRowsOfFourBytes", 1, 3, 4},      {"ThirtyTwoWideRowsOfFourBytes", 32, 2, 4},
    {"ThirtyThreeWideRowsOfEightBytes", 33, 2, 8}, {"HundredByFiftyIs862Bytes", 100, 50, 16},
    {"EmptySurfaceIsHeaderOnly", 0, 0, 0},
};

class BitmapLayout : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BitmapLayout, HeaderFieldsAndLength) {
    const SizeCase& c = GetParam();
    const std::string b = save(PatternSource(c.width, c.height, [](int, int) { return 0u; }));
    const std::uint32_t s = c.rowBytes * static_cast<std::uint32_t>(c.height);
    // A wrong length ends the test here, because the reads below index up to byte 61.
    ASSERT_EQ(b.size(), 62 + s);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(u32(b, 2), 62 + s);
    EXPECT_EQ(u32(b, 6), 0u); // both reserved words
    EXPECT_EQ(u32(b, 10), 62u);
    EXPECT_EQ(u32(b, 14), 40u);
    EXPECT_EQ(u32(b, 18), static_cast<std::uint32_t>(c.width));
    // A positive height tells readers that the rows are stored bottom-up.
    EXPECT_EQ(u32(b, 22), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(u16(b, 26), 1);
    EXPECT_EQ(u16(b, 28), 1);
    EXPECT_EQ(u32(b, 30), 0u);
    EXPECT_EQ(u32(b, 34), s);
    for (std::size_t at : {38u, 42u, 46u, 50u})
        EXPECT_EQ(u32(b, at), 0u) << "offset " << at;
    // Palette entry 0 is black and entry 1 white, so a set bit means a white pixel.
    EXPECT_EQ(u32(b, 54), 0x000000u);
    EXPECT_EQ(u32(b, 58), 0xffffffu);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BitmapLayout, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveBitmap, RowsBottomFirstLeftmostPixelInTheHighBitPaddingZero) {
    // 10 × 2: the top row white at x = 0 and x = 9, the bottom row white at x = 1.
    PatternSource source(10, 2, [](int x, int y) {
        const bool white = y == 0 ? (x == 0 || x == 9) : x == 1;
        return white ? 0xffffffu : 0u;
    });
    const std::string b = save(source);
    // x = 1 is bit 6 of the first byte, 0x40. Ten pixels take two bytes and two more pad the row
    // to four; the explicit length keeps the zero bytes, which would otherwise end the literal.
    EXPECT_EQ(b.substr(62, 4), std::string("\x40\x00\x00\x00", 4)); // bottom row first
    // x = 0 gives 0x80, and x = 9 is the second pixel of the second byte, 0x40.
    EXPECT_EQ(b.substr(66, 4), std::string("\x80\x40\x00\x00", 4));
    EXPECT_EQ(source.rowsAsked, (std::vector<int>{1, 0}));
}

TEST(SaveBitmap, EachPixelBecomesTheNearerOfBlackAndWhite) {
    // The channel sum decides, against half of 3 × 255, which is 382.5: 127 + 127 + 128 = 382
    // stays black and 127 + 128 + 128 = 383 turns white.
    const std::pair<std::uint32_t, bool> cases[] = {
        {0x000000, false}, {0xffffff, true}, {0x7f7f7f, false}, // sum 381
        {0x7f7f80, false},                                      // sum 382
        {0x7f8080, true},                                       // sum 383
        {0xff0000, false}, {0xffff00, true}, {0x00ffff, true},  {0xc0c0c0, true},
    };
    for (const auto& [rgb, white] : cases) {
        const std::string b = save(PatternSource(1, 1, [rgb = rgb](int, int) { return rgb; }));
        EXPECT_EQ(static_cast<unsigned char>(b[62]) >> 7, white ? 1 : 0) << std::hex << rgb;
    }
}

TEST(SaveBitmap, ReplacesALargerFileWhole) {
    testing::TempDir dir;
    const std::string path = dir.file("out.bmp");
    testing::WriteBytes(path, std::string(5000, 'x'));
    SaveBitmap(PatternSource(33, 3, [](int, int) { return 0u; }), path);
    // Writing over the start of the old file without truncating it would leave 5000 bytes instead
    // of 86.
    EXPECT_EQ(testing::ReadBytes(path).size(), 62u + 8 * 3);
}

TEST(SaveBitmap, AFileThatCannotBeWrittenIsAnAppError) {
    testing::TempDir dir;
    EXPECT_THROW(
        SaveBitmap(PatternSource(1, 1, [](int, int) { return 0u; }), dir.file("no/such/dir.bmp")),
        AppError);
}

TEST(SaveBitmap, AnIndependentReaderSeesTheSameSizeAndPixels) {
    testing::TempDir dir;
    const std::string path = dir.file("pattern.bmp");
    // 0x101010 is dark but not black, so the file must hold it as pure black, the 0 expected
    // below.
    auto pixel = [](int x, int y) { return (x * 3 + y * 5) % 7 < 3 ? 0xffffffu : 0x101010u; };
    SaveBitmap(PatternSource(45, 17, pixel), path);
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), 45);
    ASSERT_EQ(image.height(), 17);
    // QImage counts y from the top, so this also proves the bottom-up order; the mask drops the
    // alpha byte that pixel() returns.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 45; ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xffffff, pixel(x, y) == 0xffffffu ? 0xffffffu : 0u)
                << x << "," << y;
}

} // namespace
} // namespace velquor
