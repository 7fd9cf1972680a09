#pragma once

#include <memory>

class clFrameBufferObject;
class clMMVIEW;

// The rear-view mirror: the scene drawn between `bind` and `unbind` is seen backwards
// from the current camera into its own render target, and `draw` shows that picture as
// a small strip at the top centre of the screen, left and right swapped like a mirror.
// No race creates one; a sequence that wants a mirror draws its scene a second time
// between `bind` and `unbind`, then calls `draw` in its 2D phase. Main thread only.
class clBackMirror {
public:
    clBackMirror();
    ~clBackMirror();
    clBackMirror(const clBackMirror&) = delete;
    clBackMirror& operator=(const clBackMirror&) = delete;

    // Turns the current camera round and directs drawing into the mirror's target,
    // cleared.
    void bind();
    // Back to the view and the model-view matrix that were current at `bind`.
    void unbind();
    // The strip, in screen pixels; leaves lighting, depth test, alpha test, colour
    // material, blending and face culling off.
    void draw();

    const clFrameBufferObject& getTarget() const { return *m_target; }

private:
    std::unique_ptr<clFrameBufferObject> m_target;
    std::unique_ptr<clMMVIEW> m_view;
    clMMVIEW* m_saved_view = nullptr;
    float m_saved_model_view[16] = {};
};
