#pragma once
// The refresh rate of the display a window is shown on, from GLFW's video
// modes (RandR on X11), so that no OS query is needed here.

struct GLFWwindow;

// The refresh rate in Hz of the monitor the window is on: its own monitor
// when it is full screen, else the monitor holding the window's centre, else
// the primary monitor. 0 when no monitor reports a rate.
double displayRefreshRate(GLFWwindow* window);
