#pragma once

#include <memory>
#include <vector>

#include "common/gl/GLInclude.h"

class clDrawObject;
class clDrawPrimitiveVBO;
class clDrawPrimitives;
class clFrameBufferObject;
class clLightTail;
class clLightTailBase;
class clLightTailPrimitiveVBO;
class clLightTailPrimitives;
class clShader;

// The motion trails of the scene's lamps. Each drawn frame a trail layer holds this
// frame's sources drawn fresh plus the last frame's layer faded by the layer's rate, so
// a lamp that moves across the view leaves a streak that dies away over a few frames.
// Two layers, normal (0) and long (1), each fading at its own rate from the screen
// effect script. The effect manager owns it and lays both layers over the picture;
// the manager owns its sources, their owners keep the models they draw alive.
//
// Without the shader table (a tool, a test of the logic) it makes and keeps sources
// and reads its rates, but has no target and draws nothing. Main thread only.
class clLightTailManager {
public:
    static constexpr int TAIL_MAX = 1100;
    static constexpr int LAYERS = 2;
    static constexpr const char* SCRIPT = "data/lua/effect/screen_effect.lua";
    static constexpr const char* LuaTailRateName[LAYERS] = {"GetLightTailNormal", "GetLightTailLong"};
    // What the feedback keeps of a layer: its alpha below this drops out.
    static constexpr float ALPHA_CUT = 0.05f;

    // What the last trail pass did: the sources drawn into each layer and the textures
    // the feedback read (0 for a layer not fed back).
    struct stPassRecord {
        int drawn[LAYERS];
        GLuint read[LAYERS];
    };

    // The scene's manager: the effect manager's, while there is one.
    static clLightTailManager* ofScene();

    clLightTailManager();
    virtual ~clLightTailManager();
    clLightTailManager(const clLightTailManager&) = delete;
    clLightTailManager& operator=(const clLightTailManager&) = delete;

    // A new source, enabled, in layer 0 and in the in-between draw; null, with
    // "clLightTailManager space Error!!" on standard output, when TAIL_MAX exist.
    clLightTail* createTail(clDrawObject& model);
    clLightTailPrimitives* createPrimitives(clDrawPrimitives& model);
    clLightTailPrimitiveVBO* createPrimitiveVBO(clDrawPrimitiveVBO& model);
    // Deletes a source whose owner goes before the manager, so that no drawn frame
    // reaches its deleted model; a source not listed is left alone.
    void removeTail(const clLightTailBase* tail);
    int getTailCount() const { return static_cast<int>(m_tails.size()); }

    // The player's lean, kept for the trails.
    virtual void setPlayerRoll(float roll) { m_player_roll = roll; }
    float getPlayerRoll() const { return m_player_roll; }
    // The next pass starts the layers afresh, without the last frame's feedback.
    virtual void clearBuffer() { m_skip_feedback = true; }
    bool isSkipFeedback() const { return m_skip_feedback; }
    // The trail pass, with the scene camera's matrices current.
    virtual void drawTail();
    // The current layer 0 (normal) or, for any other value, 1 (long).
    virtual GLuint getTexture(int layer) const;
    // Both layers added over the bound target; `draw` is the pass and then this.
    void drawScreen();
    void draw();
    // The developers' view: both layers small in the lower-left corner.
    void drawDebug();

    float getRate(int layer) const { return m_rate[layer]; }
    const stPassRecord& getLastPass() const { return m_last_pass; }

private:
    template <class T, class M>
    T* append_(M& model);
    void readRates_();
    void drawLayer_(int layer);
    void drawFeedback_();
    void feedLayer_(int layer);

    std::vector<std::unique_ptr<clLightTailBase>> m_tails;
    std::unique_ptr<clFrameBufferObject> m_target;
    std::unique_ptr<clShader> m_shader;
    float m_rate[LAYERS] = {};
    bool m_skip_feedback = false;
    float m_player_roll = 0.0f;
    stPassRecord m_last_pass{};
    // Whether a layer's current texture may hold light: a source was drawn into it since
    // the last fresh start. A layer that holds none has nothing to feed back.
    bool m_lit[LAYERS] = {};
};
