#pragma once
// A GLFW window made from the current hints, but hidden, undecorated and not
// taking the focus when shown: a window that is placed inside another before
// anyone sees it. The hints are put back to GLFW's defaults afterwards.
//
// Backends: shared (one source for every build).

struct GLFWwindow;

namespace platform {

GLFWwindow* createHiddenUndecoratedWindow(int width, int height, GLFWwindow* share);

}  // namespace platform
