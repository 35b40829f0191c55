/*
 * Draws the particle field. setupScene creates the timer, the program registry, the frame state, a
 * fixed camera and the sky drawable, which is handed raw pointers to the frame state, camera and
 * registry, so those are made first. Each tickFrame stamps the frame state with the GLFW clock and
 * renders: projection and viewport from the window metrics, a cleared default framebuffer, one
 * instanced sky draw, then the optional frame-time text. No frame may run before setupScene,
 * because each object it creates is dereferenced without a check.
 */
#include "particles/particle_scene.h"

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <cstdlib>

#include "app/diagnostics.h"
#include "app/frame_timer.h"
#include "math/math.h"
#include "render/camera.h"
#include "render/drawable.h"
#include "render/program.h"
#include "render/text_overlay.h"

namespace {

const char* const kProgramName = "BackgroundProgram";

// TEXTFILE resources.
constexpr int kFragmentShaderText = 136;
constexpr int kVertexShaderText = 137;
constexpr int kMaterialText = 140;
constexpr int kModelText = 141;

}  // namespace

// metrics is kept by reference and read every frame, so it must outlive the scene.
ParticleScene::ParticleScene(const WindowMetrics& m) : metrics(m) {}

ParticleScene::~ParticleScene() = default;

void ParticleScene::setupScene()
{
    frameTimer = std::make_unique<FrameTimer>();
    registry = std::make_unique<ProgramRegistry>();
    frameState = std::make_unique<FrameState>(0.0f);
    // At the origin looking down -Z: the view stays the identity for the run;
    // the apparent flight is computed in the vertex program.
    camera = std::make_unique<Camera>(0.0f, 0.0f, 0.0f);
    camera->pitch(0.0f);
    camera->updateView(0);
    registry->addProgram(kProgramName, kVertexShaderText, kFragmentShaderText);
    sky = std::make_unique<GLFWDrawableSky>(frameState.get(), camera.get(), registry.get(), kProgramName, kModelText,
                                            kMaterialText, 1.0f);
    sky->upload();
    frameTimes = std::make_unique<TextOverlay>();
}

void ParticleScene::tickFrame()
{
    frameState->setTime(static_cast<float>(glfwGetTime()));
    renderScene();
}

void ParticleScene::finishFrame()
{
    glFinish();
}

void ParticleScene::drawFrameTimes()
{
    const float now = frameState->getTime();
    // The text is renewed on the first call (negative stamp), after a full second, or if the clock
    // went back, so a reset time cannot freeze it.
    if (frameTimesRenewed < 0.0f || now - frameTimesRenewed >= 1.0f || now < frameTimesRenewed) {
        frameTimes->setText(frameTimesText(*frameTimer), textScaleFor(metrics.height));
        frameTimesRenewed = now;
    }
    frameTimes->draw();
}

void ParticleScene::renderScene()
{
    frameTimer->tick();
    camera->setProjection(perspective(kFieldOfView, metrics.aspect, kNearPlane, kFarPlane));
    frameState->setViewport(static_cast<float>(metrics.width), static_cast<float>(metrics.height));
    sky->setModelMatrix(translate(0.0f, 0.0f, 0.0f));

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // No clear value is ever set: transparent black, depth 1.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, metrics.width, metrics.height);
    sky->draw(kInstanceCount);
    if (frameTimesShown)
        drawFrameTimes();

    // When kShowFrameStats holds, the stats are shown after the first rendered frame and the
    // process ends there.
    if (kShowFrameStats) {
        showFrameStats(frameTimer->getMin(), frameTimer->getMax(), frameTimer->getAverage());
        std::exit(0);
    }
}
