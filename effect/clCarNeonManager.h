#pragma once

#include "common/math/clMatrix44f.h"

class clFrameBufferObject;
class clShader;

namespace nsManager {
// The projector textures of the neon kinds 0, 1, 2, in "./data/texture/".
extern const char* const TextureName[3];
}  // namespace nsManager

// The neon under-glow of the scene's big scooters, projected onto the road in the effect
// manager's shadow and neon pass and added over the picture. The effect manager owns it;
// each neon keeps its projector slot, handed out once. A slot keeps what its neon last
// stored. GL work on the main thread; slots handed out and set in the scenes' steps.
class clCarNeonManager {
public:
    static constexpr int SLOT_MAX = 4;
    static constexpr const char* TEXTURE_DIR = "./data/texture/";
    // The projector's height above the bike along its up axis, and its field.
    static constexpr float HEIGHT = 11.0f;
    static constexpr float AHEAD = 7.0f;
    static constexpr float ASIDE = -0.7f;
    // What an unlit slot hands the pass shader as its direction.
    static constexpr float FAR_AWAY = 10000.0f;

    // One projector as the pass shader gets it.
    struct stProjector {
        float direction[3];
        nsSystem::nsMath::clMatrix44f matrix;
        int kind;
        // Where it stands and which way is up in its picture.
        float eye[3];
        float imageUp[3];
    };

    // Loads the projector textures (none without the texture table); the neon count from
    // the effect manager when one exists, else 4.
    clCarNeonManager();
    virtual ~clCarNeonManager();
    clCarNeonManager(const clCarNeonManager&) = delete;
    clCarNeonManager& operator=(const clCarNeonManager&) = delete;

    // How many neons are projected at once: 4 in a linked battle, else 2.
    virtual void setNeonNum(int count) { m_neon_num = count; }
    int getNeonNum() const { return m_neon_num; }
    // A slot for a new neon: in a battle the next one while any is left, else −1;
    // otherwise owner kind 1 gets slot 1, 2 slot 2 (never stored), any other slot 0.
    int getListIndex(int ownerKind);
    // Stores a slot's values; slots at or beyond the neon count are ignored.
    void setNeonParam(int slot, bool active, const nsSystem::nsMath::clMatrix44f& posture, int kind);
    void clear();
    // What slot `slot` projects: a lit slot looks straight down the bike's up axis from
    // above it; an unlit one points far away with a zero matrix, adding nothing.
    stProjector getProjector(int slot) const;
    // The neon textures on `unit` and the one after it and the projectors, for the road
    // pass.
    virtual void bindMap3rd(clShader* shader, int unit);
    virtual void unbindMap3rd() {}
    // Adds the light-map target's neon colour, times itself, over the bound picture. When
    // no slot was lit in the last road pass the map holds no neon, and the pass draws no
    // pixel.
    void flipScreen(clFrameBufferObject* target);

protected:
    // A stand-in that loads nothing, for tests of the manager's users.
    explicit clCarNeonManager(int neonNum);

private:
    struct stSlot {
        bool active = false;
        nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::identity();
        int kind = 0;
    };

    int m_textures[3] = {-1, -1, -1};
    int m_neon_num = SLOT_MAX;
    stSlot m_slots[SLOT_MAX];
    int m_next_index = 0;
    bool m_lit_in_pass = false;
};
