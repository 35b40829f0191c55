#pragma once

// What the frame loop drives: set up once before the first pass, then one
// tick per pass that renders the frame into the back buffer.
class Scene {
public:
    virtual ~Scene() = default;
    virtual void setupScene() = 0;
    virtual void tickFrame() = 0;
    // Whether the frame times are drawn over the picture; a scene without
    // an overlay ignores it.
    virtual void showFrameTimes(bool) {}
    // Returns once the frame's drawing is done, so that the frame can be
    // held back before its swap without the drawing landing after the hold.
    virtual void finishFrame() {}
};
