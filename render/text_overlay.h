#pragma once
// A few lines of small text drawn over the picture in its bottom-left
// corner, from a built-in 5 x 7 bitmap font: digits, capital letters and a
// little punctuation. Other characters are drawn as spaces.

#include <string>
#include <vector>

// Text as RGBA bytes: opaque white where a glyph is lit, transparent black
// elsewhere; rows bottom to top, as glDrawPixels takes them. Each font pixel
// is scale x scale pixels; characters are 6 font pixels apart, lines 9.
struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};
TextImage rasterizeText(const std::string& text, int scale);

class TextOverlay {
public:
    // Margin between the text and the corner, in pixels.
    static constexpr int kMargin = 4;

    // Lines are separated by '\n'. Rasterizes at once: call it when the
    // text changes, not every frame.
    void setText(const std::string& text, int scale);
    // Needs a current compatibility context; leaves no program current.
    // Draws nothing while the text is empty.
    void draw() const;

private:
    TextImage image;
};
