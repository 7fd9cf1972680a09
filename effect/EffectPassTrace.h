#pragma once

#include <functional>

// The effect manager's passes told step by step to one listener (a developer view or a
// test that follows the passes), main thread only. Without a listener nothing is told.
namespace nsEffectPassTrace {

enum enStep {
    STEP_HEAD_LIGHT_PASS,   // a: the view's far clip during the pass
    STEP_SHADOW_NEON_PASS,  // a: the view's far clip during the pass
    STEP_ROAD,              // a: the road sector drawn, -1 the whole road
    STEP_CLIP_RESTORED,     // a: the view's far clip given back
    STEP_DEPTH_COPY,        // a: the frame buffer copied into
    STEP_COMPOSITE,         // a: 1 through the fog, 0 without
};

using tListener = std::function<void(enStep step, int a)>;

// Replaces the listener; an empty one ends the telling.
void SetListener(tListener listener);
void Tell(enStep step, int a = 0);

}  // namespace nsEffectPassTrace
