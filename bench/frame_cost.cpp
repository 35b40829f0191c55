// Frame cost of the particle field in a hidden window at three sizes, next to
// a peer design that computes the field on the CPU every frame and streams it
// into a vertex buffer, and next to variants of the scene that take one piece
// of the frame away to show what the frame's cost is made of.
//
//   bench_frame_cost            (needs $DISPLAY)
//
// Environment: BENCH_FRAMES (measured frames per design and size, default
// 200), BENCH_WARMUP (frames per design before measuring, default 20),
// BENCH_ROUNDS (rounds the frames are split into, default 20).
//
// The designs run interleaved: in every round each design draws its share of
// the frames, and the order of the designs rotates from round to round, so a
// burst of load from elsewhere on the machine falls on all of them alike.
// Every frame: set the driven time, render, glFinish, swap (interval 0),
// poll events. The driven times step evenly over 5..85 s of the animation,
// after the fade-in: one cycle of the camera's sideways drift and two of its
// depth drift, so the figures cover near and far views alike. Each design
// sees the same times.

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/window_metrics.h"
#include "bench_support.h"
#include "field_reference.h"
#include "math/math.h"
#include "particles/particle_scene.h"
#include "platform/glfw_platform.h"
#include "platform/resources.h"
#include "render/camera.h"
#include "render/program.h"

// Every heap allocation of the process is counted, to tell how many a frame
// makes.
namespace {
long allocationCount = 0;
}  // namespace

void* operator new(std::size_t size)
{
    ++allocationCount;
    void* p = std::malloc(size ? size : 1);
    if (!p)
        std::abort();
    return p;
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr float kFirstTime = 5.0f;
constexpr float kTimeSpan = 80.0f;

using bench::kSizes;
using bench::Size;
using bench::sizeText;

constexpr int kVertexTextId = 137;
constexpr int kFragmentTextId = 136;
constexpr int kPeerVertexTextId = 9137;

// The peer's vertex program: the field arrives computed, in eye space with
// the particle's alpha in w, so the vertex stage only projects; the colour of
// the moment is one uniform; the fragment stage is the shipped one.
const char* const kPeerVertexText =
    "#version 140\n"
    "in vec4 position;\n"
    "in vec2 position_tex;\n"
    "uniform mat4 model_projection;\n"
    "uniform vec3 color;\n"
    "out vec2 fs_tex;\n"
    "out vec4 fs_color;\n"
    "void main()\n"
    "{\n"
    "    fs_tex = position_tex;\n"
    "    fs_color = vec4(color, position.w);\n"
    "    gl_Position = model_projection * vec4(position.xyz, 1.0);\n"
    "}\n"
    "//~";

// Added after the colour in the cull experiment: a particle whose alpha is 0
// changes no pixel, so its quad may as well miss the clip volume.
const char* const kColourLine = "fs_color = vec4(r, g, b, fog_near * fog_far * startup_alpha);";
const char* const kCullLine = "\n    if (fs_color.a <= 0.0) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);";

std::string shippedText(int id)
{
    const platform::ResourceEntry* entry = platform::findResource(platform::kTextFile, id);
    return entry ? std::string(reinterpret_cast<const char*>(entry->data), entry->size) : std::string();
}

// The shipped vertex text with the cull line, or empty when the colour line
// is not where it is expected.
std::string cullingVertexText()
{
    std::string text = shippedText(kVertexTextId);
    const std::size_t at = text.find(kColourLine);
    if (at == std::string::npos)
        return {};
    text.insert(at + std::char_traits<char>::length(kColourLine), kCullLine);
    return text;
}

// A hidden window with the screensaver's context hints and fixed GL state,
// swap interval 0.
class BenchWindow {
public:
    BenchWindow(int width, int height)
    {
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_CONTEXT_ROBUSTNESS, GLFW_LOSE_CONTEXT_ON_RESET);
        glfwWindowHint(GLFW_SAMPLES, 0);
        glfwWindowHint(GLFW_STEREO, 0);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(width, height, "bench", nullptr, nullptr);
        if (!window_)
            return;
        glfwMakeContextCurrent(window_);
        glfwSwapInterval(0);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_MULTISAMPLE);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POLYGON_SMOOTH);
    }
    ~BenchWindow()
    {
        if (window_)
            glfwDestroyWindow(window_);
    }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    GLFWwindow* get() const { return window_; }

    std::vector<unsigned char> readPixels(int width, int height) const
    {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

private:
    GLFWwindow* window_ = nullptr;
};

// The peer design, made as good as a CPU design can be: what does not change
// over time (grid place, both hashes) is computed once per particle, what
// changes per frame but not per particle (camera drift, colour, fade) once
// per frame, and only the rest per particle. Fully transparent particles
// change no pixel and are left out; the visible ones keep their order, since
// blending depends on it. Four vertices per visible particle (eye-space
// position and alpha) are streamed into a vertex buffer and drawn with one
// plain indexed draw; the texture coordinates stay in a buffer of their own.
// The arithmetic is the test reference's, operation for operation, so the
// field equals it bit for bit.
class PeerField {
public:
    static constexpr int kFloatsPerVertex = 4;  // eye-space x y z, alpha

    explicit PeerField(const WindowMetrics& metrics) : metrics_(metrics)
    {
        platform::addTestResource(platform::kTextFile, kPeerVertexTextId, kPeerVertexText);
        registry_.addProgram("PeerProgram", kPeerVertexTextId, kFragmentTextId);
        platform::clearTestResources();
        program_ = registry_.getProgram("PeerProgram");
        positionLocation_ = program_->getAttribLocation("position");
        texLocation_ = program_->getAttribLocation("position_tex");
        projectionLocation_ = program_->getUniformLocation("model_projection");
        colorLocation_ = program_->getUniformLocation("color");

        // The quad of the shipped model: its four corners and two triangles.
        std::vector<std::uint32_t> indices;
        std::vector<float> texCoords;
        indices.reserve(fieldref::kInstanceCount * 6);
        texCoords.reserve(fieldref::kInstanceCount * 8);
        for (std::uint32_t b = 0; b < fieldref::kInstanceCount * 4u; b += 4) {
            for (std::uint32_t k : {0u, 1u, 2u, 3u, 2u, 1u})
                indices.push_back(b + k);
            for (const auto& c : kCorners)
                texCoords.insert(texCoords.end(), {c[2], c[3]});
        }
        glGenBuffers(1, &vertexBuffer_);
        glGenBuffers(1, &texBuffer_);
        glGenBuffers(1, &indexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, texBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(texCoords.size() * sizeof(float)), texCoords.data(),
                     GL_STATIC_DRAW);
        vertices_.resize(static_cast<std::size_t>(fieldref::kInstanceCount) * 4 * kFloatsPerVertex);

        // What never changes: the same expressions as the reference's, so
        // the per-frame part below rounds exactly as it does.
        seeds_.resize(fieldref::kInstanceCount);
        for (int id = 0; id < fieldref::kInstanceCount; ++id) {
            const fieldref::Particle grid = fieldref::particle(id, 0.0f);
            const float fid = static_cast<float>(id);
            Seed& s = seeds_[static_cast<std::size_t>(id)];
            s.gridX = grid.gridX;
            s.gridY = grid.gridY;
            s.gridZ = grid.gridZ;
            s.wobble = fract(std::sin(fid * (kHashX + kHashY)) * 523.582f);
            const float sx = grid.gridX + fid;
            const float sy = grid.gridY + fid;
            s.swirl = fract(std::sin(sx * kHashX + sy * kHashY) * 523.582f) - 0.5f;
            s.wobbleTen = s.wobble * 10.0f;
        }
    }
    ~PeerField()
    {
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &texBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
    }
    PeerField(const PeerField&) = delete;
    PeerField& operator=(const PeerField&) = delete;

    // The field at a time: fills the vertices of the visible particles.
    void computeField(float iTime)
    {
        const float time = (iTime + 2.0f) * 0.1f;
        float camera[3];
        fieldref::cameraDrift(iTime, camera);
        colour_[0] = 0.2f + 0.8f * std::fabs(std::cos(2.5f * time * 0.711f));
        colour_[1] = 0.2f + 0.8f * std::fabs(std::sin(2.5f * time * 1.137f));
        colour_[2] = 0.2f + 0.8f * std::fabs(std::sin(2.5f * time * 0.151f) * std::cos(time * 0.317f));
        const float fade = smoothstep(1.0f, 5.0f, iTime);
        const float swirlSpeed = 5.0f * time;

        float* out = vertices_.data();
        visible_ = 0;
        for (const Seed& s : seeds_) {
            const float z = s.gridZ + 1.5f * 42.0f * s.wobble * (std::cos(s.wobbleTen + time) - 0.5f);
            const float d = -camera[2] - z;
            const float a = smoothstep(10.0f, 30.0f, d) * smoothstep(300.0f, 200.0f, d) * fade;
            if (a <= 0.0f)
                continue;
            const float angle = swirlSpeed * s.swirl * 1.0f;
            const float x = camera[0] + (s.gridX + 10.0f * std::cos(angle));
            const float y = camera[1] + (s.gridY + 10.0f * std::sin(angle));
            const float ez = camera[2] + z;
            for (const auto& c : kCorners) {
                out[0] = x + c[0];
                out[1] = y + c[1];
                out[2] = ez;
                out[3] = a;
                out += kFloatsPerVertex;
            }
            ++visible_;
        }
    }

    void render(float iTime)
    {
        const double start = bench::nowMs();
        computeField(iTime);
        lastFieldMs = bench::nowMs() - start;

        const Mat4 projection = perspective(ParticleScene::kFieldOfView, metrics_.aspect, ParticleScene::kNearPlane,
                                            ParticleScene::kFarPlane);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, metrics_.width, metrics_.height);
        program_->use();
        glUniformMatrix4fv(projectionLocation_, 1, GL_FALSE, projection.data());
        glUniform3f(colorLocation_, colour_[0], colour_[1], colour_[2]);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(visible_) * 4 * kFloatsPerVertex * sizeof(float),
                     vertices_.data(), GL_STREAM_DRAW);
        enable(positionLocation_, 4);
        glBindBuffer(GL_ARRAY_BUFFER, texBuffer_);
        enable(texLocation_, 2);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glDrawElements(GL_TRIANGLES, visible_ * 6, GL_UNSIGNED_INT, nullptr);
        // Leave no array enabled that the scene's draws do not expect.
        for (GLint location : {positionLocation_, texLocation_})
            if (location >= 0)
                glDisableVertexAttribArray(static_cast<GLuint>(location));
    }

    // Particles of the field at a time that differ from the test reference
    // in position or alpha (bit for bit); particles the reference makes
    // fully transparent only count when this field shows them.
    int differencesFromReference(float iTime)
    {
        computeField(iTime);
        int differences = 0;
        int next = 0;
        for (int id = 0; id < fieldref::kInstanceCount; ++id) {
            const fieldref::Particle p = fieldref::particle(id, iTime);
            if (p.a <= 0.0f)
                continue;
            if (next >= visible_) {
                ++differences;
                continue;
            }
            const float* v = &vertices_[static_cast<std::size_t>(next++) * 4 * kFloatsPerVertex];
            const float expected[4] = {p.x + kCorners[0][0], p.y + kCorners[0][1], p.z, p.a};
            differences += std::memcmp(v, expected, sizeof expected) != 0;
        }
        return differences + (visible_ - next);
    }

    int visibleCount() const { return visible_; }
    double lastFieldMs = 0.0;

private:
    static constexpr float kCorners[4][4] = {{-1, 1, 0, 1}, {-1, -1, 0, 0}, {1, 1, 1, 1}, {1, -1, 1, 0}};
    static constexpr float kHashX = 43.5287f;
    static constexpr float kHashY = 41.12871f;

    static float fract(float v) { return v - std::floor(v); }
    static float smoothstep(float edge0, float edge1, float x)
    {
        const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }
    static void enable(GLint location, int components)
    {
        if (location < 0)
            return;
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE,
                              components * static_cast<GLsizei>(sizeof(float)), nullptr);
    }

    struct Seed {
        float gridX, gridY, gridZ;
        float wobble;     // the depth-wobble hash
        float wobbleTen;  // ten times it, the phase of its cosine
        float swirl;      // the swirl hash less one half
    };

    const WindowMetrics& metrics_;
    ProgramRegistry registry_;
    GLFWProgram* program_ = nullptr;
    GLint positionLocation_ = -1;
    GLint texLocation_ = -1;
    GLint projectionLocation_ = -1;
    GLint colorLocation_ = -1;
    GLuint vertexBuffer_ = 0;
    GLuint texBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    std::vector<float> vertices_;
    std::vector<Seed> seeds_;
    float colour_[3] = {0, 0, 0};
    int visible_ = 0;
};

float drivenTime(int frame, int frames)
{
    return kFirstTime + kTimeSpan * static_cast<float>(frame) / static_cast<float>(frames);
}

// Puts a function that does nothing in an epoxy entry-point slot while in
// scope, so that only the program's own code is left to time.
template <typename Fn>
struct Noop;
template <typename R, typename... A>
struct Noop<R (*)(A...)> {
    static R call(A...) { return R(); }
};

// Puts a replacement in an epoxy entry-point slot while in scope.
template <typename Fn>
class ReplacedEntryPoint {
public:
    ReplacedEntryPoint(Fn& slot, Fn replacement) : slot_(slot), saved_(slot)
    {
        if (replacement)
            slot_ = replacement;
    }
    ~ReplacedEntryPoint() { slot_ = saved_; }
    ReplacedEntryPoint(const ReplacedEntryPoint&) = delete;
    ReplacedEntryPoint& operator=(const ReplacedEntryPoint&) = delete;

private:
    Fn& slot_;
    Fn saved_;
};

template <typename Fn>
class StubbedEntryPoint : public ReplacedEntryPoint<Fn> {
public:
    explicit StubbedEntryPoint(Fn& slot) : ReplacedEntryPoint<Fn>(slot, &Noop<Fn>::call) {}
};

// Microseconds per renderScene with every GL entry point it calls stubbed
// out: the matrices, the uniform and location lookups, the binds and the
// bookkeeping of the scene and the drawable, without the driver's work.
bench::Stats ownCodeMicroseconds(ParticleScene& scene)
{
    StubbedEntryPoint s1(epoxy_glBindFramebuffer);
    StubbedEntryPoint s2(epoxy_glClear);
    StubbedEntryPoint s3(epoxy_glViewport);
    StubbedEntryPoint s4(epoxy_glUseProgram);
    StubbedEntryPoint s5(epoxy_glUniformMatrix4fv);
    StubbedEntryPoint s6(epoxy_glUniform1f);
    StubbedEntryPoint s7(epoxy_glBindBuffer);
    StubbedEntryPoint s8(epoxy_glEnableVertexAttribArray);
    StubbedEntryPoint s9(epoxy_glVertexAttribPointer);
    StubbedEntryPoint s10(epoxy_glDrawElementsInstanced);
    StubbedEntryPoint s11(epoxy_glDrawElements);
    StubbedEntryPoint s12(epoxy_glGetUniformLocation);
    StubbedEntryPoint s13(epoxy_glGetAttribLocation);
    constexpr int kBatches = 300;
    constexpr int kCallsPerBatch = 100;
    std::vector<double> perCall;
    for (int b = 0; b < kBatches; ++b) {
        const double start = bench::threadCpuMs();
        for (int i = 0; i < kCallsPerBatch; ++i) {
            scene.getFrameState().setTime(drivenTime(i, kCallsPerBatch));
            scene.renderScene();
        }
        perCall.push_back((bench::threadCpuMs() - start) * 1000.0 / kCallsPerBatch);
    }
    return bench::summarize(perCall);
}

// Counts of particles whose alpha is 0 although their quad reaches the
// viewport: their fragments are shaded and blended without changing a pixel.
struct TransparentShare {
    double transparent = 0;        // particles with alpha 0, mean per frame
    double rasterized = 0;         // of those, quads in front of the eye that reach the viewport
    double wastedMegapixels = 0;   // their covered area, clipped to the viewport
    double visibleMegapixels = 0;  // the covered area of particles with alpha > 0
};

TransparentShare transparentShare(int width, int height, int frames)
{
    TransparentShare share;
    float proj[16];
    fieldref::projection(static_cast<float>(width) / static_cast<float>(height), proj);
    for (int f = 0; f < frames; ++f) {
        const float t = drivenTime(f, frames);
        for (int id = 0; id < fieldref::kInstanceCount; ++id) {
            const fieldref::Particle p = fieldref::particle(id, t);
            const float w = -p.z;
            double area = 0.0;
            if (w > ParticleScene::kNearPlane) {
                auto wx = [&](float ex) { return (proj[0] * ex / w + 1.0f) * 0.5f * static_cast<float>(width); };
                auto wy = [&](float ey) { return (proj[5] * ey / w + 1.0f) * 0.5f * static_cast<float>(height); };
                const double x0 = std::max(0.0f, wx(p.x - 1.0f)), x1 = std::min<float>(width, wx(p.x + 1.0f));
                const double y0 = std::max(0.0f, wy(p.y - 1.0f)), y1 = std::min<float>(height, wy(p.y + 1.0f));
                if (x1 > x0 && y1 > y0)
                    area = (x1 - x0) * (y1 - y0);
            }
            if (p.a <= 0.0f) {
                share.transparent += 1;
                if (area > 0.0) {
                    share.rasterized += 1;
                    share.wastedMegapixels += area * 1e-6;
                }
            } else {
                share.visibleMegapixels += area * 1e-6;
            }
        }
    }
    share.transparent /= frames;
    share.rasterized /= frames;
    share.wastedMegapixels /= frames;
    share.visibleMegapixels /= frames;
    return share;
}

// The real entry points behind the variants' replacements below. They are
// read after the scene's warm-up frames, when epoxy has resolved its slots:
// before that a slot holds a resolver that would call the replacement again.
decltype(epoxy_glClear) realClear = nullptr;
decltype(epoxy_glDrawElementsInstanced) realDrawInstanced = nullptr;

void GLAPIENTRY clearColourOnly(GLbitfield mask)
{
    realClear(mask & ~static_cast<GLbitfield>(GL_DEPTH_BUFFER_BIT));
}

void GLAPIENTRY clearDepthWithStencil(GLbitfield mask)
{
    realClear(mask | GL_STENCIL_BUFFER_BIT);
}

void GLAPIENTRY drawWithoutFragments(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances)
{
    glEnable(GL_RASTERIZER_DISCARD);
    realDrawInstanced(mode, count, type, indices, instances);
    glDisable(GL_RASTERIZER_DISCARD);
}

void GLAPIENTRY drawOneVertexWithoutFragments(GLenum, GLsizei, GLenum, const void*, GLsizei instances)
{
    glEnable(GL_RASTERIZER_DISCARD);
    glDrawArraysInstanced(GL_POINTS, 0, 1, instances);
    glDisable(GL_RASTERIZER_DISCARD);
}

void GLAPIENTRY drawNothing(GLenum, GLsizei, GLenum, const void*, GLsizei) {}

// What a design's frames must show, compared with the scene's frames.
enum class Pixels {
    Same,    // byte for byte
    Close,   // up to rounding: computed elsewhere with other arithmetic
    Unlike,  // a probe of the cost, not a way to draw the field
};

struct Design {
    const char* name;
    const char* key;  // in the JSON line
    Pixels pixels;
    std::function<void(float)> render;
    const double* fieldMs = nullptr;  // the peer's CPU field time of the last frame
};

struct FrameSamples {
    std::vector<double> frameMs;   // the whole pass: render, glFinish, swap, poll
    std::vector<double> renderMs;  // render calls until glFinish returns
    std::vector<double> issueMs;   // the render calls alone (wall clock)
    std::vector<double> fieldMs;   // the peer's CPU field, when there is one
    long allocations = 0;          // heap allocations inside the render calls
};

void finishFrame(GLFWwindow* window)
{
    glFinish();
    glfwSwapBuffers(window);
    glfwPollEvents();
}

void measureFrame(GLFWwindow* window, const Design& design, float t, FrameSamples& s)
{
    const long allocationsBefore = allocationCount;
    const double t0 = bench::nowMs();
    design.render(t);
    const double t1 = bench::nowMs();
    s.allocations += allocationCount - allocationsBefore;
    glFinish();
    const double t2 = bench::nowMs();
    glfwSwapBuffers(window);
    glfwPollEvents();
    const double t3 = bench::nowMs();
    s.issueMs.push_back(t1 - t0);
    s.renderMs.push_back(t2 - t0);
    s.frameMs.push_back(t3 - t0);
    if (design.fieldMs)
        s.fieldMs.push_back(*design.fieldMs);
}

// Rounds of the designs in turn, the first design of a round moving on by
// one each round. Frame i of the run (at driven time i) falls in round
// i / perRound for every design alike.
std::vector<FrameSamples> runInterleaved(GLFWwindow* window, const std::vector<Design>& designs, int frames, int rounds)
{
    std::vector<FrameSamples> samples(designs.size());
    const int perRound = (frames + rounds - 1) / rounds;
    for (int r = 0; r * perRound < frames; ++r) {
        for (std::size_t k = 0; k < designs.size(); ++k) {
            const std::size_t d = (k + static_cast<std::size_t>(r)) % designs.size();
            for (int i = r * perRound; i < std::min(frames, (r + 1) * perRound); ++i)
                measureFrame(window, designs[d], drivenTime(i, frames), samples[d]);
        }
    }
    return samples;
}

struct PixelCheck {
    int frames = 0;
    int identicalFrames = 0;
    double differingShare = 0;  // pixels differing by more than 2 in a channel
    int maxDifference = 0;      // largest difference in any channel
};

// Each design's frames next to the scene's at a few times, the fade-in
// included.
std::vector<PixelCheck> checkPixels(BenchWindow& window, const WindowMetrics& metrics,
                                    const std::vector<Design>& designs)
{
    std::vector<PixelCheck> checks(designs.size());
    std::vector<long> differing(designs.size(), 0), pixels(designs.size(), 0);
    for (float t : {0.5f, 1.5f, 3.0f, 8.0f, 20.0f, 37.0f, 55.0f, 80.0f}) {
        designs[0].render(t);
        const std::vector<unsigned char> shown = window.readPixels(metrics.width, metrics.height);
        for (std::size_t d = 1; d < designs.size(); ++d) {
            if (designs[d].pixels == Pixels::Unlike)
                continue;
            designs[d].render(t);
            const std::vector<unsigned char> other = window.readPixels(metrics.width, metrics.height);
            PixelCheck& c = checks[d];
            ++c.frames;
            c.identicalFrames += other == shown;
            for (std::size_t i = 0; i < shown.size(); i += 4) {
                int most = 0;
                for (int k = 0; k < 4; ++k)
                    most = std::max(most, std::abs(static_cast<int>(shown[i + k]) - static_cast<int>(other[i + k])));
                c.maxDifference = std::max(c.maxDifference, most);
                differing[d] += most > 2;
                ++pixels[d];
            }
        }
    }
    for (std::size_t d = 0; d < designs.size(); ++d)
        if (pixels[d])
            checks[d].differingShare = static_cast<double>(differing[d]) / static_cast<double>(pixels[d]);
    return checks;
}

void onGlfwError(int, const char* description)
{
    std::fprintf(stderr, "GLFW: %s\n", description);
}

std::string pixelText(const Design& design, const PixelCheck& check)
{
    if (design.pixels == Pixels::Unlike)
        return "-";
    if (check.frames == 0)
        return "scene";
    if (check.identicalFrames == check.frames)
        return "same";
    char text[64];
    std::snprintf(text, sizeof text, "%.3f%% >2, max %d", check.differingShare * 100.0, check.maxDifference);
    return text;
}

}  // namespace

int main()
{
    const int frames = bench::envCount("BENCH_FRAMES", 200);
    const int warmup = bench::envCount("BENCH_WARMUP", 20);
    const int rounds = std::min(frames, bench::envCount("BENCH_ROUNDS", 20));
    glfwSetErrorCallback(onGlfwError);
    platform::chooseGlfwPlatform();
    if (!glfwInit()) {
        std::fprintf(stderr, "bench_frame_cost: no display (set DISPLAY, or run scripts/bench)\n");
        return 1;
    }

    const std::string cullText = cullingVertexText();
    bench::Table table(
        "Frame cost, " + std::to_string(frames) + " frames per design in " + std::to_string(rounds)
            + " interleaved rounds after " + std::to_string(warmup) + " warm-up, driven time 5..85 s (ms per frame)",
        {"size / design", "median", "p95", "fps", "to glFinish", "issue", "CPU field", "x scene", "pixels"});
    bench::Table parts("What a frame costs on this renderer (medians over the rounds of figures taken round by round)",
                       {"size", "clear+swap ms", "depth clear", "depth+stencil saves", "vertex pass ms", "1 vertex / 6",
                        "vertex pass / drawing"});
    bench::JsonLine json;
    json.add("bench", "frame_cost").add("frames", frames).add("warmup", warmup).add("rounds", rounds);
    std::string sizesJson = "[";
    std::string renderer;
    bench::Stats own;
    double allocationsPerFrame = 0;
    int peerReferenceDifferences = 0;
    int stencilBits = 0;
    int pixelFailures = 0;  // designs that should draw the scene's pixels and do not
    std::vector<std::string> notes;

    for (const Size& size : kSizes) {
        BenchWindow window(size.width, size.height);
        if (!window.get()) {
            std::fprintf(stderr, "bench_frame_cost: could not open a %s window\n", sizeText(size).c_str());
            glfwTerminate();
            return 1;
        }
        if (renderer.empty()) {
            renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        }
        WindowMetrics metrics;
        metrics.width = size.width;
        metrics.height = size.height;
        metrics.aspect = static_cast<float>(size.width) / static_cast<float>(size.height);

        auto scene = std::make_unique<ParticleScene>(metrics);
        std::unique_ptr<ParticleScene> culling;
        {
            bench::QuietStdout quiet;
            scene->setupScene();
            if (!cullText.empty()) {
                platform::addTestResource(platform::kTextFile, kVertexTextId, cullText);
                culling = std::make_unique<ParticleScene>(metrics);
                culling->setupScene();
                platform::clearTestResources();
            }
        }
        PeerField peer(metrics);

        auto renderScene = [&](float t) {
            scene->getFrameState().setTime(t);
            scene->renderScene();
        };
        // The scene first: its frames resolve the entry points the variants
        // replace.
        for (int i = 0; i < warmup; ++i) {
            renderScene(kFirstTime);
            finishFrame(window.get());
        }
        realClear = epoxy_glClear;
        realDrawInstanced = epoxy_glDrawElementsInstanced;
        auto variant = [&](decltype(epoxy_glClear) clear, decltype(epoxy_glDrawElementsInstanced) draw) {
            return [&, clear, draw](float t) {
                ReplacedEntryPoint c(epoxy_glClear, clear);
                ReplacedEntryPoint d(epoxy_glDrawElementsInstanced, draw);
                renderScene(t);
            };
        };

        std::vector<Design> designs = {
            {"scene", "scene", Pixels::Same, renderScene},
            {"peer (CPU field)", "peer", Pixels::Close, [&](float t) { peer.render(t); }, &peer.lastFieldMs},
            {"scene, colour clear only", "no_depth_clear", Pixels::Same, variant(clearColourOnly, nullptr)},
            {"scene, depth+stencil clear", "depth_stencil_clear", Pixels::Same,
             variant(clearDepthWithStencil, nullptr)},
            {"clear and swap only", "clear_only", Pixels::Unlike, variant(nullptr, drawNothing)},
            {"6 vertices, no fragments", "six_vertices", Pixels::Unlike, variant(nullptr, drawWithoutFragments)},
            {"1 vertex, no fragments", "one_vertex", Pixels::Unlike, variant(nullptr, drawOneVertexWithoutFragments)},
        };
        if (culling)
            designs.push_back({"culled (experiment)", "culled", Pixels::Same, [&](float t) {
                                   culling->getFrameState().setTime(t);
                                   culling->renderScene();
                               }});
        for (std::size_t d = 1; d < designs.size(); ++d)
            for (int i = 0; i < warmup; ++i) {
                designs[d].render(kFirstTime);
                finishFrame(window.get());
            }

        const std::vector<FrameSamples> samples = runInterleaved(window.get(), designs, frames, rounds);
        const std::vector<PixelCheck> checks = checkPixels(window, metrics, designs);
        for (std::size_t d = 1; d < designs.size(); ++d)
            if (designs[d].pixels == Pixels::Same && checks[d].identicalFrames != checks[d].frames) {
                std::fprintf(stderr, "bench_frame_cost: %s at %s: %d of %d frames differ from the scene's\n",
                             designs[d].name, sizeText(size).c_str(), checks[d].frames - checks[d].identicalFrames,
                             checks[d].frames);
                ++pixelFailures;
            }

        std::vector<bench::Stats> frame;
        for (const FrameSamples& s : samples)
            frame.push_back(bench::summarize(s.frameMs));
        const std::string name = sizeText(size);
        bench::JsonLine entry;
        entry.add("width", size.width).add("height", size.height);
        for (std::size_t d = 0; d < designs.size(); ++d) {
            const FrameSamples& s = samples[d];
            table.addRow({name + " " + designs[d].name, bench::fixed(frame[d].median, 2), bench::fixed(frame[d].p95, 2),
                          bench::fixed(1000.0 / frame[d].median, 1),
                          bench::fixed(bench::summarize(s.renderMs).median, 2),
                          bench::fixed(bench::summarize(s.issueMs).median, 3),
                          s.fieldMs.empty() ? "-" : bench::fixed(bench::summarize(s.fieldMs).median, 2),
                          bench::fixed(frame[d].median / frame[0].median, 2), pixelText(designs[d], checks[d])});
            const std::string key = designs[d].key;
            entry.add(key + "_median_ms", frame[d].median).add(key + "_p95_ms", frame[d].p95);
            if (!s.fieldMs.empty())
                entry.add(key + "_cpu_field_ms", bench::summarize(s.fieldMs).median);
            if (designs[d].pixels != Pixels::Unlike && d > 0) {
                entry.add(key + "_identical_frames", checks[d].identicalFrames);
                entry.add(key + "_differing_share", checks[d].differingShare);
                entry.add(key + "_max_difference", checks[d].maxDifference);
            }
        }
        entry.add("compared_frames", checks[1].frames);

        // The figures below are taken round by round, from designs that ran
        // side by side, and their median over the rounds is shown: load that
        // comes and goes then cancels out. The depth clear's share: what the
        // frame saves without it. The vertex pass: a frame without fragments
        // less clear and swap.
        const int perRound = (frames + rounds - 1) / rounds;
        auto inRound = [&](const char* key, int r) {
            for (std::size_t d = 0; d < designs.size(); ++d)
                if (std::strcmp(designs[d].key, key) == 0) {
                    const std::vector<double>& all = samples[d].frameMs;
                    const auto first = all.begin() + std::min<std::ptrdiff_t>(r * perRound, all.size());
                    const auto last = all.begin() + std::min<std::ptrdiff_t>((r + 1) * perRound, all.size());
                    return bench::summarize(std::vector<double>(first, last)).median;
                }
            return 0.0;
        };
        std::vector<double> clearOnly, depthShare, stencilShare, sixPass, onePass, oneOfSix, vertexShare;
        for (int r = 0; r * perRound < frames; ++r) {
            const double sceneMs = inRound("scene", r), clearMs = inRound("clear_only", r);
            const double six = inRound("six_vertices", r) - clearMs, one = inRound("one_vertex", r) - clearMs;
            clearOnly.push_back(clearMs);
            depthShare.push_back((sceneMs - inRound("no_depth_clear", r)) / sceneMs);
            stencilShare.push_back((sceneMs - inRound("depth_stencil_clear", r)) / sceneMs);
            sixPass.push_back(six);
            onePass.push_back(one);
            oneOfSix.push_back(one / six);
            vertexShare.push_back(six / (sceneMs - clearMs));
        }
        auto median = [](const std::vector<double>& v) { return bench::summarize(v).median; };
        entry.add("clear_only_round_ms", median(clearOnly));
        entry.add("depth_clear_share", median(depthShare)).add("depth_stencil_clear_saves", median(stencilShare));
        entry.add("six_vertex_pass_ms", median(sixPass)).add("one_vertex_pass_ms", median(onePass));
        entry.add("one_of_six", median(oneOfSix)).add("vertex_pass_share", median(vertexShare));
        entry.add("peer_visible_particles", peer.visibleCount());
        auto percent = [](double share) { return bench::fixed(share * 100.0, 0) + "%"; };
        parts.addRow({name, bench::fixed(median(clearOnly), 2), percent(median(depthShare)),
                      percent(median(stencilShare)), bench::fixed(median(sixPass), 2),
                      bench::fixed(median(oneOfSix), 2), percent(median(vertexShare))});

        const TransparentShare share = transparentShare(size.width, size.height, frames);
        entry.add("transparent_particles", share.transparent).add("transparent_rasterized", share.rasterized);
        entry.add("transparent_mpx", share.wastedMegapixels).add("visible_mpx", share.visibleMegapixels);
        sizesJson += (sizesJson.size() > 1 ? ", " : "") + entry.text();

        if (&size == &kSizes[0]) {
            allocationsPerFrame = static_cast<double>(samples[0].allocations) / frames;
            own = ownCodeMicroseconds(*scene);
            for (int i = 0; i < 8; ++i)
                peerReferenceDifferences += peer.differencesFromReference(drivenTime(i, 8));
        }
        char note[256];
        std::snprintf(note, sizeof note,
                      "  transparent particles at %s: %.0f of %d per frame; %.0f of them reach the viewport "
                      "and cover %.2f Mpx (the visible ones: %.2f Mpx)",
                      name.c_str(), share.transparent, fieldref::kInstanceCount, share.rasterized,
                      share.wastedMegapixels, share.visibleMegapixels);
        notes.push_back(note);
        designs.clear();
        culling.reset();
        scene.reset();
    }
    glfwTerminate();

    table.print();
    std::printf("  renderer: %s; %d stencil bits beside the depth buffer\n", renderer.c_str(), stencilBits);
    std::printf("  pixels: the design's frames at 8 times next to the scene's; \"same\" is byte for byte\n");
    std::printf("\n");
    parts.print();
    std::printf(
        "  clear+swap: a frame that only clears and swaps. depth clear: the share of the scene's frame\n"
        "  saved by clearing colour only (depth testing is off, so the pixels stay the same).\n"
        "  depth+stencil saves: the share saved by clearing the stencil bits along with the depth.\n"
        "  vertex pass: 6 (or 1) vertices per instance with rasterizer discard, less clear+swap.\n"
        "  vertex pass / drawing: the 6-vertex pass as a share of the scene's frame less clear+swap.\n");
    for (const std::string& note : notes)
        std::printf("%s\n", note.c_str());
    std::printf(
        "  own CPU per frame (renderScene with GL stubbed): median %.2f us, p95 %.2f us; "
        "heap allocations per frame: %.1f\n",
        own.median, own.p95, allocationsPerFrame);
    std::printf("  peer field particles differing from the test reference at 8 times: %d\n", peerReferenceDifferences);

    json.add("renderer", renderer).add("stencil_bits", stencilBits).addRaw("sizes", sizesJson + "]");
    json.add("own_cpu_us", own.median).add("own_cpu_p95_us", own.p95);
    json.add("allocations_per_frame", allocationsPerFrame);
    json.add("peer_reference_differences", peerReferenceDifferences).add("pixel_failures", pixelFailures);
    json.print();
    return pixelFailures || peerReferenceDifferences ? 1 : 0;
}
