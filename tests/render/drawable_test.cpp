// Drawables: what one draw sends to GL, in which order.

#include "render/drawable.h"

#include <memory>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "gl_hooks.h"
#include "render/camera.h"
#include "render/program.h"

namespace {

using testsupport::GlHook;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::ResultOf;

// Uses all six uniforms and all three attributes, so each has a location.
const char* const kVertex =
    "#version 140\n"
    "in vec4 position;\n"
    "in vec2 position_tex;\n"
    "in vec3 position_normal;\n"
    "uniform mat4 model_world;\n"
    "uniform mat4 world_projection;\n"
    "uniform mat4 model_projection;\n"
    "uniform float iTime;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    colour = vec4(position_tex, position_normal.z, iTime);\n"
    "    gl_Position = model_projection * position + 0.001 * (model_world * position)\n"
    "                + 0.001 * (world_projection * position);\n"
    "}\n~";
// Both viewport uniforms feed the output so the linker keeps them and each has a location. The
// text ends in '~' like the shipped texts.
const char* const kFragment =
    "#version 140\n"
    "in vec4 colour;\n"
    "uniform float viewportWidth;\n"
    "uniform float viewportHeight;\n"
    "void main() { gl_FragColor = colour * vec4(viewportWidth, viewportHeight, 1.0, 1.0); }\n~";

// --- recording hooks -------------------------------------------------------

struct UniformCall {
    GLint location;
    // Values are copied because the pointer GL receives need not outlive the call.
    std::vector<float> values;
};
// The recorders are plain functions with GL's signature and no user data, so they write to these
// globals. SetUp clears them for each test.
std::vector<UniformCall> uniformCalls;

PFNGLUNIFORMMATRIX4FVPROC realUniformMatrix4fv;
// Accepts only single, untransposed matrices and records their 16 floats. It then forwards the
// call so GL state ends up as it would without the hook.
void APIENTRY recordUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    EXPECT_EQ(count, 1);
    EXPECT_EQ(transpose, GL_FALSE);
    uniformCalls.push_back({location, std::vector<float>(value, value + 16)});
    realUniformMatrix4fv(location, count, transpose, value);
}

PFNGLUNIFORM1FPROC realUniform1f;
void APIENTRY recordUniform1f(GLint location, GLfloat value)
{
    uniformCalls.push_back({location, {value}});
    realUniform1f(location, value);
}

struct DrawCall {
    GLenum mode;
    GLsizei count;
    GLenum type;
    const void* offset;
    // One vector can record both entry points because instances is 0 only for the plain draw.
    GLsizei instances;  // 0 for a plain draw
};
std::vector<DrawCall> drawCalls;

PFNGLDRAWELEMENTSPROC realDrawElements;
void APIENTRY recordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset)
{
    drawCalls.push_back({mode, count, type, offset, 0});
    realDrawElements(mode, count, type, offset);
}

PFNGLDRAWELEMENTSINSTANCEDPROC realDrawElementsInstanced;
void APIENTRY recordDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* offset,
                                          GLsizei instances)
{
    drawCalls.push_back({mode, count, type, offset, instances});
    realDrawElementsInstanced(mode, count, type, offset, instances);
}

// Reads the 16 floats in memory order, the order glUniformMatrix4fv receives when transpose is
// GL_FALSE.
std::vector<float> values(const Mat4& m)
{
    return std::vector<float>(m.data(), m.data() + 16);
}

class DrawableTest : public testsupport::GlTest {
protected:
    // GlTest::SetUp makes the context current first. The resources are added before addProgram so
    // the registry can find 9021 and 9022. updateView(0) comes before the draws so the view is not
    // all zeros.
    void SetUp() override
    {
        GlTest::SetUp();
        uniformCalls.clear();
        drawCalls.clear();
        platform::addTestResource(platform::kTextFile, 9021, kVertex);
        platform::addTestResource(platform::kTextFile, 9022, kFragment);
        registry.addProgram("AllUniforms", 9021, 9022);
        camera.pitch(0.0f);
        camera.updateView(0);
        camera.setProjection(perspective(40.0f, 320.0f / 240.0f, 0.1f, 1000.0f));
        frameState.setViewport(320.0f, 240.0f);
        frameState.setTime(7.25f);
        sky = std::make_unique<GLFWDrawableSky>(&frameState, &camera, &registry, "AllUniforms", 141, 140, 1.0f);
        sky->upload();
        EXPECT_NO_GL_ERROR();
    }

    void TearDown() override
    {
        // The drawable goes before GlTest::TearDown removes the message box sink and the test
        // resources.
        sky.reset();
        GlTest::TearDown();
    }

    // The locations are looked up in the linked program, so the expectations follow whatever the
    // linker assigned.
    GLint location(const char* name) { return glGetUniformLocation(registry.getProgramId("AllUniforms"), name); }

    ProgramRegistry registry;
    FrameState frameState{0.0f};
    Camera camera{0.0f, 0.0f, 0.0f};
    std::unique_ptr<GLFWDrawableSky> sky;
};

TEST_F(DrawableTest, SetsTheSixUniformsInOrderOnEveryDraw)
{
    const Mat4 projection = camera.getProjection();
    struct Draw {
        const char* name;
        Mat4 model;
    };
    // With the identity model matrix both products carry the same values.
    const Draw draws[] = {{"moved", translate(1.0f, 2.0f, 3.0f)}, {"identity", translate(0.0f, 0.0f, 0.0f)}};
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.name);
        uniformCalls.clear();
        sky->setModelMatrix(d.model);
        {
            // The braces limit both hooks to the single draw, so the GL queries after it are not
            // recorded.
            GlHook matrixHook(epoxy_glUniformMatrix4fv, "glUniformMatrix4fv", recordUniformMatrix4fv,
                              &realUniformMatrix4fv);
            GlHook floatHook(epoxy_glUniform1f, "glUniform1f", recordUniform1f, &realUniform1f);
            sky->draw(0);
        }
        EXPECT_NO_GL_ERROR();
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current), registry.getProgramId("AllUniforms"));

        const char* const order[] = {"model_world", "world_projection", "model_projection",
                                     "iTime",       "viewportWidth",    "viewportHeight"};
        // The third value is projection times model in that order, and 7.25, 320 and 240 come from
        // SetUp.
        const std::vector<float> expected[] = {values(d.model), values(projection), values(projection * d.model),
                                               {7.25f},         {320.0f},           {240.0f}};
        // Exactly six calls means no uniform is set twice and no other uniform is set.
        ASSERT_EQ(uniformCalls.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(order[i]);
            EXPECT_EQ(uniformCalls[i].location, location(order[i]));
            EXPECT_THAT(uniformCalls[i].values, ElementsAreArray(expected[i]));
        }
        if (std::string(d.name) == "identity") {
            EXPECT_EQ(uniformCalls[1].values, uniformCalls[2].values);
        }
    }
}

TEST_F(DrawableTest, ZeroInstancesDrawsOnceWithoutInstancing)
{
    struct Case {
        int instances;
        DrawCall expected;
    };
    // Six unsigned-int indices from offset 0, which is two triangles. A count of 0 must go through
    // glDrawElements and 12288 through glDrawElementsInstanced.
    const Case cases[] = {{0, {GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, 0}},
                          {12288, {GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, 12288}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instances);
        drawCalls.clear();
        {
            GlHook plainHook(epoxy_glDrawElements, "glDrawElements", recordDrawElements, &realDrawElements);
            GlHook instancedHook(epoxy_glDrawElementsInstanced, "glDrawElementsInstanced", recordDrawElementsInstanced,
                                 &realDrawElementsInstanced);
            sky->draw(c.instances);
        }
        EXPECT_NO_GL_ERROR();
        // Exactly one call shows the instanced path never also makes a plain draw.
        ASSERT_EQ(drawCalls.size(), 1u);
        EXPECT_EQ(drawCalls[0].mode, c.expected.mode);
        EXPECT_EQ(drawCalls[0].count, c.expected.count);
        EXPECT_EQ(drawCalls[0].type, c.expected.type);
        EXPECT_EQ(drawCalls[0].offset, c.expected.offset);
        EXPECT_EQ(drawCalls[0].instances, c.expected.instances);
    }
}

TEST_F(DrawableTest, AnUnregisteredProgramNameEndsTheProcess)
{
    // debugBoxes keeps the text after "Debug: " on each stderr line, and the death test must print
    // exactly this one message.
    const auto box =
        ResultOf(testsupport::debugBoxes, ElementsAre("No shader program is registered under the name \"Missing\"."));
    // Both upload and draw have to look up the name, and each one must end the process with status
    // 0.
    EXPECT_EXIT(GLFWDrawableSky(&frameState, &camera, &registry, "Missing", 141, 140, 1.0f).upload(),
                ::testing::ExitedWithCode(0), box);
    EXPECT_EXIT(GLFWDrawableSky(&frameState, &camera, &registry, "Missing", 141, 140, 1.0f).draw(1),
                ::testing::ExitedWithCode(0), box);
}

}  // namespace
