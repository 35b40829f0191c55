/*
 * Implements the camera's frame and matrix store, and a plain holder of viewport size and frame
 * time. The camera keeps forward, right and up as a frame and derives the target as position plus
 * forward. It turns that into a view matrix only when updateView is called, so a pitch alone
 * leaves getView unchanged.
 */
#include "render/camera.h"

#include <cmath>

Camera::Camera(float x, float y, float z)
    : views{}, currentView(0), position(x, y, z), forward(0.0f, 0.0f, -1.0f), right(1.0f, 0.0f, 0.0f),
      up(0.0f, 1.0f, 0.0f), projection{}
{
    target = position + forward;
}

void Camera::pitch(float angle)
{
    const double a = static_cast<double>(radians(angle));
    const float s = static_cast<float>(std::sin(a));
    const float c = static_cast<float>(std::cos(a));
    // Turns forward toward up by the angle; at 90 degrees the initial forward (0,0,-1) becomes the
    // initial up (0,1,0).
    forward = forward * c + up * s;
    // Nothing is re-normalised; from the initial frame the axes stay
    // orthonormal up to rounding.
    up = cross(right, forward);
    target = position + forward;
}

void Camera::updateView(std::int32_t index)
{
    views[index] = lookAt(position, target, up);
    currentView = index;
}

void Camera::setProjection(Mat4 p)
{
    projection = p;
}

Mat4 Camera::getView() const
{
    return views[currentView];
}

Mat4 Camera::getProjection() const
{
    return projection;
}

FrameState::FrameState(float initialTime) : viewportWidth(0.0f), viewportHeight(0.0f), time(initialTime) {}

void FrameState::setViewport(float width, float height)
{
    viewportWidth = width;
    viewportHeight = height;
}

void FrameState::setTime(float t)
{
    time = t;
}

float FrameState::getViewportWidth() const
{
    return viewportWidth;
}

float FrameState::getViewportHeight() const
{
    return viewportHeight;
}

float FrameState::getTime() const
{
    return time;
}
