// The particle shader texts as the executable carries them.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/resources.h"
#include "process.h"

namespace {

// Pairs a resource id with the stage name that becomes the temporary file's extension, from which
// glslangValidator picks the shader stage.
struct Text {
    int id;
    const char* stage;  // glslangValidator's name for it
};

// Both tests loop over this table, so a new entry is checked by each of them.
const Text kTexts[] = {{136, "frag"}, {137, "vert"}};

// Copies exactly entry->size bytes from the resource. A missing resource yields an empty string
// rather than a failure, so each caller decides what that means.
std::string shipped(int id)
{
    const platform::ResourceEntry* entry = platform::findResource(platform::kTextFile, id);
    if (!entry)
        return {};
    // A non-fatal check, so the text is still returned when the language value differs.
    EXPECT_EQ(entry->language, 0x0419);
    return std::string(reinterpret_cast<const char*>(entry->data), entry->size);
}

TEST(ShaderText, FollowsTheTextConvention)
{
    for (const Text& t : kTexts) {
        SCOPED_TRACE(t.id);
        const std::string text = shipped(t.id);
        ASSERT_FALSE(text.empty());
        // rfind starting at position 0 can only match at the very start, so a result of 0 means
        // the text opens with this line and its CRLF.
        EXPECT_EQ(text.rfind("#version 140\r\n", 0), 0u);
        // One '~', the last byte, on a last line of its own: "//~".
        EXPECT_EQ(text.find('~'), text.size() - 1);
        EXPECT_EQ(text.substr(text.size() - 5), "\r\n//~");
        // The size without the trailing '~' is the text GL receives, and it must not exceed 16384
        // bytes.
        EXPECT_LE(text.size() - 1, 16384u);
        // Every LF needs a CR before it and every CR an LF after it. The i > 0 and i + 1 < size
        // guards keep the first and last bytes from reading outside the string.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
            }
            if (text[i] == '\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
            }
        }
    }
}

// The reference compiler accepts what GL receives: the text before the '~'.
TEST(ShaderText, CompilesOffline)
{
    int status = 0;
    // shell stores the command's exit status in status, and a nonzero status means the validator
    // is not on the PATH.
    testsupport::shell("command -v glslangValidator >/dev/null", &status);
    if (status != 0)
        GTEST_SKIP() << "glslangValidator is not installed (scripts/setup installs it)";
    for (const Text& t : kTexts) {
        SCOPED_TRACE(t.id);
        const std::string text = shipped(t.id);
        // For id 136 this gives shader_text_test_136.frag in the build directory.
        const std::string path =
            std::string(GLIMMERFALL_BINARY_DIR) + "/shader_text_test_" + std::to_string(t.id) + "." + t.stage;
        // The temporary stream is flushed and closed at the end of this statement, before the
        // validator reads the file. Binary mode keeps the CRLFs, and substr drops the '~' and
        // anything after it.
        std::ofstream(path, std::ios::binary) << text.substr(0, text.find('~'));
        // Stderr is merged into the output so the validator's messages appear when the status
        // check fails.
        const std::string out = testsupport::shell("glslangValidator " + path + " 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
        std::remove(path.c_str());
    }
}

}  // namespace
