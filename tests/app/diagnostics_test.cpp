/*
 * Checks the text builders behind the frame-statistics and GL capability reports: values joined by
 * CRLF, floats written as a default-formatted stream writes them, and no effect from the global
 * locale. It also pins both reports switched off at compile time and checks that showFrameStats
 * hands exactly one information box captioned "Info" to the message-box sink.
 */
#include "app/diagnostics.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace {

static_assert(!kShowGlInfo, "the GL capability report ships switched off");
static_assert(!kShowFrameStats, "the frame-statistics report ships switched off");

TEST(Diagnostics, FrameStatsTextWritesFloatsAsAStreamDoes)
{
    struct Case {
        float min, max, average;
        const char* expected;
    };
    // Default float output keeps six significant digits: 16.666666 becomes 16.6667, and 1234567
    // becomes 1.23457e+06 because its exponent reaches that precision; 10000 and -10000 are the
    // values FrameTimer reports before any interval.
    const std::vector<Case> cases = {
        {10000.0f, -10000.0f, 0.0f, "Min: 10000\r\nMax: -10000\r\nAverage: 0"},
        {16.5f, 33.25f, 16.666666f, "Min: 16.5\r\nMax: 33.25\r\nAverage: 16.6667"},
        {0.0001f, 1234567.0f, 0.244140625f, "Min: 0.0001\r\nMax: 1.23457e+06\r\nAverage: 0.244141"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameStatsText(c.min, c.max, c.average), c.expected);
}

// Under this facet a locale-following writer would give 16,5 and 12.000, so the expected texts
// show the builders keep the classic format.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(Diagnostics, TextsIgnoreTheGlobalLocale)
{
    // The locale takes ownership of the facet; the previous global locale is kept and restored
    // right after the texts are built, before any check.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string stats = frameStatsText(16.5f, 12000.0f, 1.5f);
    GlInfo info;
    info.maxTextureSize = 16384;
    const std::string gl = glInfoText(info);
    std::locale::global(previous);
    EXPECT_EQ(stats, "Min: 16.5\r\nMax: 12000\r\nAverage: 1.5");
    EXPECT_NE(gl.find("Max Texture Size: 16384"), std::string::npos) << gl;
}

TEST(Diagnostics, GlInfoTextListsEveryValueInOrder)
{
    GlInfo info;
    info.major = 3;
    info.minor = 1;
    info.profileMask = 2;
    info.contextFlags = 4;
    info.version = "3.1 Mesa 22.3.6";
    info.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    info.maxVertexAttribs = 16;
    info.maxUniformLocations = 0;
    info.maxVertexUniformComponents = 4096;
    info.maxFragmentUniformComponents = 1024;
    info.maxElementsIndices = 3000;
    info.maxElementsVertices = 3001;
    info.maxTextureSize = 16384;
    EXPECT_EQ(glInfoText(info),
              "OpenGL Major and Minor version: 3.1"
              "\r\nOpenGL Version string: 3.1 Mesa 22.3.6"
              "\r\nOpenGL Renderer string: llvmpipe (LLVM 15.0.6, 256 bits)"
              "\r\nMax Attrib Count: 16"
              "\r\nMax Uniform Locations: 0"
              "\r\nMax Vertex Uniform Count: 4096"
              "\r\nMax Fragment Uniform Count: 1024"
              "\r\nMax Elements Indices: 3000"
              "\r\nMax Elements Vertices: 3001"
              "\r\nMax Texture Size: 16384");
}

TEST(Diagnostics, GlInfoDefaultsReadAsZerosAndEmptyStrings)
{
    // The version line joins the two integers with a dot, so defaults read 0.0; empty strings
    // leave nothing after their labels.
    EXPECT_EQ(glInfoText(GlInfo()),
              "OpenGL Major and Minor version: 0.0"
              "\r\nOpenGL Version string: "
              "\r\nOpenGL Renderer string: "
              "\r\nMax Attrib Count: 0"
              "\r\nMax Uniform Locations: 0"
              "\r\nMax Vertex Uniform Count: 0"
              "\r\nMax Fragment Uniform Count: 0"
              "\r\nMax Elements Indices: 0"
              "\r\nMax Elements Vertices: 0"
              "\r\nMax Texture Size: 0");
}

TEST(Diagnostics, FrameStatsBoxIsAnInfoBox)
{
    struct Box {
        std::string caption, text;
        platform::BoxIcon icon;
    };
    std::vector<Box> boxes;
    platform::setMessageBoxSink([&](const std::string& caption, const std::string& text, platform::BoxIcon icon) {
        boxes.push_back({caption, text, icon});
    });
    showFrameStats(10000.0f, -10000.0f, 0.0f);
    // The sink captures boxes by reference, so it is cleared before boxes leaves scope.
    platform::setMessageBoxSink({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Info");
    EXPECT_EQ(boxes[0].text, "Min: 10000\r\nMax: -10000\r\nAverage: 0");
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Information);
}

}  // namespace
