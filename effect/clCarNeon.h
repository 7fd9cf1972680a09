#pragma once

#include <memory>

#include "common/math/clMatrix44f.h"

class clDrawNode;
class clDrawObject;
struct stCarEffectorParam;

// The glow a big scooter's neon throws onto the road under it, and the glowing neon
// model in three parts (body, front, rear) that follows the bike's root, front fork and
// swing arm. The bike's effect hub owns it and sets it before every update; the light on
// the road goes through a projector slot of the scene's neon manager, taken once at
// construction (none without an effect manager, and none for the third colour).
class clCarNeon {
public:
    static constexpr int KIND_NUM = 3;
    static constexpr int PART_NUM = 3;
    static const char* const FileName[KIND_NUM];
    static const char* const NeonNodeName[PART_NUM];
    static const char* const BikeNodeName[PART_NUM];

    // Keeps a pointer to `param`, the hub's copy.
    explicit clCarNeon(const stCarEffectorParam& param);
    virtual ~clCarNeon();
    clCarNeon(const clCarNeon&) = delete;
    clCarNeon& operator=(const clCarNeon&) = delete;

    // The neon kind of a bike colour: 2 → 1, 3 → 2, any other → 0.
    static int KindOf(int color);

    virtual void setWipe(bool wipe) { m_wipe = wipe; }
    // The hub's draw flag, and not the rider's own view.
    virtual void setVisible(bool visible) { m_visible = visible; }
    // Follows the bike (its tumble while it wipes out) and hands the projector slot the
    // posture, lit while the bike is shown and not wiping out.
    virtual void update();
    // The model into the glow list twice and drawn, its translucent meshes queued.
    virtual void draw();

    int getKind() const { return m_kind; }
    int getSlot() const { return m_slot; }
    const clDrawObject* getModel() const { return m_model.get(); }

protected:
    // A stand-in that loads, follows and draws nothing, for tests of the hub.
    clCarNeon();

private:
    const nsSystem::nsMath::clMatrix44f& posture_() const;

    const stCarEffectorParam* m_param = nullptr;
    int m_kind = 0;
    std::unique_ptr<clDrawObject> m_model;
    bool m_wipe = false;
    bool m_visible = true;
    int m_slot = -1;
    nsSystem::nsMath::clMatrix44f* m_neon_nodes[PART_NUM] = {};
    clDrawNode* m_bike_nodes[PART_NUM] = {};
    // The glow list keeps a pointer to the matrix it draws with until the frame's end.
    nsSystem::nsMath::clMatrix44f m_glow_matrix = nsSystem::nsMath::clMatrix44f::identity();
};
