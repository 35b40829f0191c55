#pragma once
// A few lines of text drawn over the picture in its bottom-left corner, on a
// dark backing, from a built-in 5 x 7 bitmap font scaled to the window:
// digits, capital letters and a little punctuation. Other characters are
// drawn as spaces.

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

// The text on a dark, mostly opaque backing that reaches kPadding font
// pixels beyond it on every side; empty for empty text.
TextImage backedText(const std::string& text, int scale);

// The scale for a window so many pixels high: 1 below 720 lines, then one
// for every 360 (2 at 720, 3 at 1080, 6 at 2160).
int textScaleFor(int windowHeight);

class TextOverlay {
public:
    // Margin between the backing and the corner, in pixels.
    static constexpr int kMargin = 4;
    // Backing around the text, in font pixels.
    static constexpr int kPadding = 2;
    // The backing's opacity: the picture shows through it only faintly.
    static constexpr unsigned char kBackingAlpha = 200;

    // Lines are separated by '\n'. Rasterizes at once: call it when the
    // text changes, not every frame.
    void setText(const std::string& text, int scale);
    // Needs a current compatibility context; leaves no program current.
    // Draws nothing while the text is empty.
    void draw() const;

private:
    TextImage image;
};
