/*
 * Renders text in a built-in 5 by 7 bitmap font to RGBA pixels and draws them over the frame.
 * rasterizeText lays out lines of glyphs as opaque white on transparent black, scaled by whole
 * pixels, and backedText adds a padded, partly transparent black backing. TextOverlay keeps the
 * result from setText, and draw copies it to the window near its lower left corner with
 * glDrawPixels. Characters the font lacks, including lower case and space, leave blank cells.
 */
#include "render/text_overlay.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// Each character cell is one blank column wider than a glyph, and each line two blank rows taller.
constexpr int kAdvance = kGlyphWidth + 1;
constexpr int kLineHeight = kGlyphHeight + 2;

struct Glyph {
    char character;
    // Top row first; bit 4 is the leftmost column.
    std::uint8_t rows[kGlyphHeight];
};

const Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

const Glyph* glyphFor(char c)
{
    for (const Glyph& g : kFont)
        if (g.character == c)
            return &g;
    return nullptr;
}

}  // namespace

TextImage rasterizeText(const std::string& text, int scale)
{
    if (scale < 1)
        scale = 1;
    // Starts with one line, so text without a newline is one line; trailing empty lines are
    // dropped below, so "AB\n" becomes one line of 2 columns.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::size_t columns = 0;
    for (const std::string& line : lines)
        columns = line.size() > columns ? line.size() : columns;

    TextImage image;
    if (lines.empty() || columns == 0)
        return image;
    // The last character and line need no gap after them.
    image.width = (static_cast<int>(columns) * kAdvance - 1) * scale;
    // For 2 lines of at most 3 characters at scale 2: width is (3*6-1)*2 = 34 and height is
    // (2*9-2)*2 = 32.
    image.height = (static_cast<int>(lines.size()) * kLineHeight - 2) * scale;
    // Zero-filled, so every pixel starts as transparent black.
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (std::size_t i = 0; i < lines[l].size(); ++i) {
            // A character missing from the font leaves its cell blank but still takes up its
            // width.
            const Glyph* g = glyphFor(lines[l][i]);
            if (!g)
                continue;
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int col = 0; col < kGlyphWidth; ++col) {
                    // Column col reads bit kGlyphWidth-1-col, so column 0 is bit 4 and column 4 is
                    // bit 0.
                    if (!(g->rows[row] >> (kGlyphWidth - 1 - col) & 1))
                        continue;
                    // Font rows count down from the top; image rows up from the bottom.
                    const int top = static_cast<int>(l) * kLineHeight + row;
                    const int x0 = (static_cast<int>(i) * kAdvance + col) * scale;
                    // Glyph row top covers image rows y0 to y0+scale-1, counted from the bottom;
                    // at scale 2 in an image 32 rows high, top 0 fills rows 30 and 31.
                    const int y0 = image.height - (top + 1) * scale;
                    // Each lit font pixel becomes a scale by scale square of opaque white.
                    for (int y = y0; y < y0 + scale; ++y)
                        for (int x = x0; x < x0 + scale; ++x)
                            for (int k = 0; k < 4; ++k)
                                image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + k] = 255;
                }
            }
        }
    }
    return image;
}

TextImage backedText(const std::string& text, int scale)
{
    if (scale < 1)
        scale = 1;
    const TextImage glyphs = rasterizeText(text, scale);
    TextImage image;
    // Empty text, or text made only of newlines, gives an empty image, which draw skips.
    if (glyphs.rgba.empty())
        return image;
    const int pad = TextOverlay::kPadding * scale;
    // The padding is scaled too, so the backing extends kPadding font pixels beyond the glyphs on
    // every side.
    image.width = glyphs.width + 2 * pad;
    image.height = glyphs.height + 2 * pad;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    // Every pixel starts as black with the backing alpha; glyph pixels then overwrite all four
    // channels, alpha included.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i + 3] = TextOverlay::kBackingAlpha;
    for (int y = 0; y < glyphs.height; ++y)
        for (int x = 0; x < glyphs.width; ++x) {
            const unsigned char* from = &glyphs.rgba[(static_cast<std::size_t>(y) * glyphs.width + x) * 4];
            if (from[3] == 0)
                continue;
            unsigned char* to = &image.rgba[(static_cast<std::size_t>(y + pad) * image.width + x + pad) * 4];
            for (int k = 0; k < 4; ++k)
                to[k] = from[k];
        }
    return image;
}

int textScaleFor(int windowHeight)
{
    // Below 720 rows the scale is 1; from there it grows by one per 360 rows, so 720 gives 2 and
    // 1080 gives 3.
    return windowHeight < 720 ? 1 : windowHeight / 360;
}

void TextOverlay::setText(const std::string& text, int scale)
{
    image = backedText(text, scale);
}

void TextOverlay::draw() const
{
    if (image.rgba.empty())
        return;
    // Pixels drawn with a program current would run through its fragment
    // shader; the fixed pipeline with blending shows the picture around the
    // glyphs.
    glUseProgram(0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The raster position is in window pixels from the lower left, so the image's first row, its
    // bottom one, lands kMargin pixels above the window's bottom edge and kMargin pixels from its
    // left edge.
    glWindowPos2i(kMargin, kMargin);
    glDrawPixels(image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
}
