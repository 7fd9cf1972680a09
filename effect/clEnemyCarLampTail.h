#pragma once

#include <array>

#include "effect/clCarLampTail.h"

class clLightTail;
class clLightTailManager;

// The lamps of rival, ghost and scene bikes as lamp trails: the tail and side lamps in
// the long layer (a scene bike's in the normal one), growing with the distance so that
// far bikes still streak, and the head lamp at half size. The big scooter's trails are
// not stretched in between. Deleted before the effect manager, it withdraws them.
class clEnemyCarLampTail final : public clCarLampTail {
public:
    // The distance over which a trail grows by its own size.
    static constexpr float Length = 200.0f;
    static constexpr float HEAD_SCALE = 0.5f;

    using clCarLampTail::clCarLampTail;
    ~clEnemyCarLampTail() override;

    void init(std::vector<clDrawObject*>& models) override;
    // The trails placed at their lamps, seen from the camera the model-view holds.
    void update() override;
    void setDrawFlag(bool draw) override;

    const clLightTail* getTrail(int index) const { return m_trails[static_cast<std::size_t>(index)]; }

private:
    clLightTailManager* m_manager = nullptr;
    std::array<clLightTail*, TRAILED> m_trails{};
};
