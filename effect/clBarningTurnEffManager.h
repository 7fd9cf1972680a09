#pragma once

#include <array>
#include <memory>

#include "common/math/clVector.h"

class clBikeModel;
class clFrameBufferObject;
class clShader;

// The glow of the scene's bikes in a burning turn, drawn together once a frame: the
// bikes pushed this frame are drawn as silhouettes into a 64 × 64 target, tinted with
// their colours, blurred and added over the picture. Pushes gather during the frame's
// update; a draw consumes them, so a bike must be pushed again every frame to keep
// glowing. Made and drawn on the main thread with the shader table and the render-target
// table in place; the effect manager owns it.
class clBarningTurnEffManager {
public:
    static constexpr int ENTRY_MAX = 8;
    // The tint's share of the silhouette before the blur.
    static constexpr float TINT_ALPHA = 0.7f;

    clBarningTurnEffManager();
    ~clBarningTurnEffManager();
    clBarningTurnEffManager(const clBarningTurnEffManager&) = delete;
    clBarningTurnEffManager& operator=(const clBarningTurnEffManager&) = delete;

    // `model` is borrowed until the next draw; ignored once ENTRY_MAX are held.
    void push(clBikeModel* model, const clVector3f& colour);
    // Drops the entries of `model`: a bike deleted before the draw leaves nothing behind.
    void remove(const clBikeModel* model);
    // Nothing, and no GL call, without entries.
    void draw();
    void clear() { m_count = 0; }
    void update() {}

    int getCount() const { return m_count; }

private:
    struct stEntry {
        clBikeModel* model = nullptr;
        clVector3f colour;
    };

    void drawSilhouettes_();
    void drawTint_();
    void blur_();
    void composite_();

    std::unique_ptr<clFrameBufferObject> m_silhouette;
    std::unique_ptr<clFrameBufferObject> m_glow;
    std::unique_ptr<clShader> m_blur_v;
    std::unique_ptr<clShader> m_blur_h;
    std::unique_ptr<clShader> m_tint;
    std::array<stEntry, ENTRY_MAX> m_entries{};
    int m_count = 0;
};
