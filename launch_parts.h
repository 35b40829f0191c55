#pragma once
// What both editions' entry points hand to the shared start-up: the About
// window and the particle scene, which live in libraries built on app/.

#include "about/about_window.h"
#include "app/launch.h"
#include "particles/particle_scene.h"

inline LaunchParts glimmerfallParts()
{
    return LaunchParts{
        [] { AboutWindow about; },  // runs until the window is closed
        [](const WindowMetrics& metrics) -> Scene* { return new ParticleScene(metrics); },
    };
}
