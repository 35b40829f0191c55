// The text overlay on the screen: its pixels land in the bottom-left
// corner, white where the font is lit, the picture darkened on the backing
// around the text and untouched everywhere else.

#include "render/text_overlay.h"

#include <cstdlib>

#include "gl_fixture.h"

namespace {

// Size of the test's GL window, given to the fixture; the pixel loop below checks every pixel of
// it.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

class TextOverlayGl : public testsupport::GlTest {
protected:
    TextOverlayGl() : GlTest(kWidth, kHeight) {}

    // Clears to a dark blue background, as a frame would have.
    void clearToBackground()
    {
        glViewport(0, 0, kWidth, kHeight);
        // A blue of 0.2 reads back as 51 of 255, the value the pixel checks expect away from the
        // text.
        glClearColor(0.0f, 0.0f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The screensaver draws with blending on and its program current.
    void useRedProgram()
    {
        const char* vertex = "#version 140\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
        const char* fragment = "#version 140\nout vec4 c;\nvoid main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n";
        program = glCreateProgram();
        for (auto [type, text] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
        }
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        ASSERT_TRUE(linked);
        glUseProgram(program);
        // This program and blending stay set when the overlay draws, so the white and darkened
        // pixels only come out as expected if the overlay sets up its own state.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    GLuint program = 0;
};

TEST_F(TextOverlayGl, CornerShowsTheTextOverThePicture)
{
    const std::string text = "LAST 16.7 MS\nAVG 16.6 MS";
    for (int scale : {1, 2}) {
        clearToBackground();
        useRedProgram();
        TextOverlay overlay;
        overlay.setText(text, scale);
        overlay.draw();
        EXPECT_NO_GL_ERROR();

        // The same glyph image the overlay draws, used here to predict each screen pixel.
        const TextImage image = rasterizeText(text, scale);
        const int pad = TextOverlay::kPadding * scale;
        // The background's blue through the backing, blended by its alpha.
        const int dimmed = (51 * (255 - TextOverlay::kBackingAlpha) + 127) / 255;
        const std::vector<unsigned char> screen = window.readPixels(kWidth, kHeight);
        int litPixels = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Screen rows and image rows are both indexed with y counted from the bottom, so
                // the backing starts kMargin pixels from the left and bottom edges.
                const int bx = x - TextOverlay::kMargin;
                const int by = y - TextOverlay::kMargin;
                const bool backed = bx >= 0 && by >= 0 && bx < image.width + 2 * pad && by < image.height + 2 * pad;
                const int ix = bx - pad;
                const int iy = by - pad;
                const bool inside = ix >= 0 && iy >= 0 && ix < image.width && iy < image.height;
                // A font pixel counts as lit when its red byte is 255.
                const bool on = inside && image.rgba[(static_cast<std::size_t>(iy) * image.width + ix) * 4] == 255;
                litPixels += on;
                const unsigned char* p = &screen[(static_cast<std::size_t>(y) * kWidth + x) * 4];
                // Lit text is white, and the backing only darkens blue, because red and green of
                // the background are already 0.
                const int expected[3] = {on ? 255 : 0, on ? 255 : 0, on ? 255 : backed ? dimmed : 51};
                bool close = true;
                // Each channel may differ by one to allow for rounding in blending; alpha is not
                // compared.
                for (int k = 0; k < 3; ++k)
                    close = close && std::abs(p[k] - expected[k]) <= 1;
                ASSERT_TRUE(close) << "scale " << scale << ", pixel " << x << "," << y << " is " << int(p[0]) << " "
                                   << int(p[1]) << " " << int(p[2]) << ", not " << expected[0] << " " << expected[1]
                                   << " " << expected[2];
            }
        }
        // Guards against a blank text image, which would let every comparison pass.
        EXPECT_GT(litPixels, 100 * scale * scale);
        // Each pass builds a fresh program in useRedProgram.
        glDeleteProgram(program);
    }
}

TEST_F(TextOverlayGl, EmptyTextDrawsNothing)
{
    clearToBackground();
    TextOverlay overlay;
    // Drawing before any setText, and again after an empty text, must leave the cleared picture
    // unchanged; only the blue byte is checked.
    overlay.draw();
    overlay.setText("", 1);
    overlay.draw();
    const std::vector<unsigned char> screen = window.readPixels(kWidth, kHeight);
    for (std::size_t i = 0; i < screen.size(); i += 4)
        ASSERT_EQ(screen[i + 2], 51) << "pixel " << i / 4;
}

}  // namespace
