// The built-in bitmap font as pixels.

#include "render/text_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Whether the pixel at column x, row y counted from the top is lit; lit
// pixels must be opaque white and the others transparent black.
bool lit(const TextImage& image, int x, int yFromTop)
{
    // Image rows are stored from the bottom, so row yFromTop sits at height - 1 - yFromTop; in a
    // 7-row image the top row is stored row 6.
    const std::size_t at = (static_cast<std::size_t>(image.height - 1 - yFromTop) * image.width + x) * 4;
    const unsigned char* p = &image.rgba[at];
    const bool on = p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255;
    // Every pixel must be either opaque white or fully transparent black.
    EXPECT_TRUE(on || (p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0)) << "pixel " << x << "," << yFromTop;
    return on;
}

// A glyph's rows from the top, as '#' and '.'.
std::string glyphAt(const TextImage& image, int left, int top, int scale = 1)
{
    // Samples the top-left pixel of each scale-by-scale block of a 5 by 7 cell.
    std::string rows;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 5; ++x)
            rows += lit(image, left + x * scale, top + y * scale) ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

const char* const kOne =
    "..#..\n"
    ".##..\n"
    "..#..\n"
    "..#..\n"
    "..#..\n"
    "..#..\n"
    ".###.\n";
const char* const kBlank = ".....\n.....\n.....\n.....\n.....\n.....\n.....\n";

TEST(TextOverlay, SizesFollowColumnsLinesAndScale)
{
    // Cells are 5 by 7, with one blank column between characters and two blank rows between lines:
    // "11" is 5 + 1 + 5 = 11 wide, two lines are 7 + 2 + 7 = 16 high, and the widest line sets the
    // width, 3 * 5 + 2 = 17.
    const struct {
        const char* text;
        int scale;
        int width, height;
    } cases[] = {
        {"1", 1, 5, 7},   {"11", 1, 11, 7},  {"1\n111", 1, 17, 16}, {"1\n", 1, 5, 7},  // a final new line adds no line
        {"1", 3, 15, 21}, {"1", 0, 5, 7},                                              // no scale below 1
        {"", 1, 0, 0},    {"\n\n", 1, 0, 0},
    };
    for (const auto& c : cases) {
        const TextImage image = rasterizeText(c.text, c.scale);
        EXPECT_EQ(image.width, c.width) << c.text;
        EXPECT_EQ(image.height, c.height) << c.text;
        // Four bytes per pixel, so an empty text has no pixel data.
        EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4) << c.text;
    }
}

TEST(TextOverlay, GlyphsStandUprightInTheirCells)
{
    // The second line starts at row 9, after 7 glyph rows and 2 gap rows, and the second character
    // at x = 6.
    const TextImage image = rasterizeText("1?\n 1", 1);
    EXPECT_EQ(glyphAt(image, 0, 0), kOne);
    EXPECT_EQ(glyphAt(image, 6, 0), kBlank) << "a character without a glyph is a space";
    EXPECT_EQ(glyphAt(image, 0, 9), kBlank);
    EXPECT_EQ(glyphAt(image, 6, 9), kOne);
    for (int x = 0; x < image.width; ++x)
        for (int y : {7, 8})
            EXPECT_FALSE(lit(image, x, y)) << "gap between lines at " << x << "," << y;
}

TEST(TextOverlay, ScaleMakesEachFontPixelABlock)
{
    const TextImage image = rasterizeText("1", 2);
    EXPECT_EQ(glyphAt(image, 0, 0, 2), kOne);
    // Each pixel must match the top-left pixel of its 2 by 2 block; x / 2 * 2 rounds x down to an
    // even column.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(lit(image, x, y), lit(image, x / 2 * 2, y / 2 * 2)) << x << "," << y;
}

TEST(TextOverlay, FontHasEveryCharacterOfTheFrameTimes)
{
    // Every character of this string must have a glyph with at least one lit pixel.
    for (char c : std::string("0123456789.LASTMINXVG"))
        EXPECT_NE(glyphAt(rasterizeText(std::string(1, c), 1), 0, 0), kBlank) << c;
}

TEST(TextOverlay, BackingSurroundsTheTextByItsPadding)
{
    const std::string text = "LAST 16.7 MS\nAVG 16.6 MS";
    for (int scale : {1, 2, 3}) {
        const TextImage glyphs = rasterizeText(text, scale);
        const TextImage backed = backedText(text, scale);
        const int pad = TextOverlay::kPadding * scale;
        ASSERT_EQ(backed.width, glyphs.width + 2 * pad) << "scale " << scale;
        ASSERT_EQ(backed.height, glyphs.height + 2 * pad) << "scale " << scale;
        for (int y = 0; y < backed.height; ++y)
            for (int x = 0; x < backed.width; ++x) {
                const int gx = x - pad, gy = y - pad;
                const bool inText = gx >= 0 && gy >= 0 && gx < glyphs.width && gy < glyphs.height;
                // A pixel counts as text when the glyph image's alpha byte is nonzero; text stays
                // opaque white, and every other backing pixel is black with kBackingAlpha.
                const bool on = inText && glyphs.rgba[(static_cast<std::size_t>(gy) * glyphs.width + gx) * 4 + 3];
                const unsigned char* p = &backed.rgba[(static_cast<std::size_t>(y) * backed.width + x) * 4];
                const unsigned char expected[4] = {static_cast<unsigned char>(on ? 255 : 0),
                                                   static_cast<unsigned char>(on ? 255 : 0),
                                                   static_cast<unsigned char>(on ? 255 : 0),
                                                   on ? static_cast<unsigned char>(255) : TextOverlay::kBackingAlpha};
                ASSERT_TRUE(std::equal(p, p + 4, expected)) << "scale " << scale << ", pixel " << x << "," << y;
            }
    }
    // An empty text gets no backing at all.
    EXPECT_TRUE(backedText("", 2).rgba.empty());
    EXPECT_EQ(backedText("1", 0).width, backedText("1", 1).width) << "no scale below 1";
}

TEST(TextOverlay, ScaleGrowsWithTheWindowHeight)
{
    const struct {
        int height;
        int scale;
    } cases[] = {{0, 1}, {240, 1}, {360, 1}, {719, 1}, {720, 2}, {1079, 2}, {1080, 3}, {1200, 3}, {2160, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(textScaleFor(c.height), c.scale) << c.height << " lines";
}

}  // namespace
