#pragma once

#include <memory>

#include "common/math/clMatrix44f.h"
#include "common/math/clVector.h"
#include "effect/stCarEffectorParam.h"

// The fire of one bike's burning turn and gear changes: the charge glow handed to the
// scene's burning-turn glow, the burst with its flames, sparks and fire trail, and the
// back fire after a shift up or a closed throttle. The bike's effect hub owns it, feeds
// it every frame and draws it in its two passes. Every pool is fixed at construction.
// Constructor, `draw` and destructor on the main thread; the setters and `update` in the
// owner's step. A bike model without a rear tyre disables all but the charge glow.
class clDrift {
public:
    class clFireRoad;
    class clShield;
    class clBackFire;
    class clBackFireEnemy;

    // One particle of the trail, the burst sparks and the flames.
    struct stParticle {
        // -1 free, else the age in frames.
        int state = -1;
        clVector3f position;
        clVector3f velocity;
        float rotation = 0.0f;
        clVector3f colour = {1.0f, 1.0f, 1.0f};
        float size = 0.0f;
        float sizeSpeed = 0.0f;
        float alpha = 0.0f;
        float alphaSpeed = 0.0f;
        float phase = 0.0f;
        float phaseSpeed = 0.0f;
    };

    static constexpr int COLORS = 5;
    // The glow's colour from no charge through yellow to red.
    static const clVector3f ColorList[COLORS];
    // The colour at `position` along ColorList, interpolated; positions outside 0..4 are
    // taken at the nearer end.
    static clVector3f GetColor(float position);
    // `v` turned by the matrix's 3 × 3 part, without its translation.
    static clVector3f MultMatrix(const nsSystem::nsMath::clMatrix44f& matrix, const clVector3f& v);

    // `param` is the hub's copy, borrowed for the drift's life.
    explicit clDrift(const stCarEffectorParam& param);
    virtual ~clDrift();
    clDrift(const clDrift&) = delete;
    clDrift& operator=(const clDrift&) = delete;

    // The bike's burning-turn point, charge level, remaining boost and level this frame.
    virtual void setParam(int point, int chargeLevel, int count, int level);
    virtual void setForceVector(const clVector3f& force) { m_force = force; }
    // The flare of a shift up, and the pop of a closed throttle.
    virtual void setShiftUp();
    virtual void setAfterFire();
    // Written before every update: the rider's own view, and the wipe-out.
    virtual void setFirstView(bool firstView) { m_first_view = firstView; }
    virtual void setWipe(bool wipe) { m_wipe = wipe; }
    virtual void update();
    // The first effect pass with `backFire` true, the second with it false.
    virtual void draw(bool backFire);

    int getStep() const { return m_step; }
    float getColourPosition() const { return m_colour_position; }
    float getIntensity() const { return m_intensity; }
    bool isDisabled() const { return m_disabled; }
    const clFireRoad* getFireRoad() const { return m_fire_road.get(); }
    const clShield* getShield() const { return m_shield.get(); }
    const clBackFire* getBackFire() const { return m_back_fire.get(); }
    const clBackFireEnemy* getBackFireEnemy() const { return m_back_fire_enemy.get(); }

protected:
    // A stand-in that makes and draws nothing.
    clDrift();

private:
    // The step 0..4 the charge point has reached against the bike's thresholds.
    int chargeStep_() const;
    void updateGlow_();
    void burst_();

    const stCarEffectorParam* m_param = nullptr;
    clVector3f m_force;
    float m_colour_position = 0.0f;
    float m_intensity = 0.0f;
    int m_charge_level = 0;
    int m_previous_charge_level = 0;
    int m_point = 0;
    int m_previous_point = 0;
    int m_count = 0;
    int m_previous_count = 0;
    int m_step = 0;
    int m_previous_step = 0;
    bool m_first_view = false;
    bool m_wipe = false;
    int m_level = 0;
    bool m_disabled = true;
    std::unique_ptr<clBackFireEnemy> m_back_fire_enemy;
    std::unique_ptr<clBackFire> m_back_fire;
    std::unique_ptr<clFireRoad> m_fire_road;
    std::unique_ptr<clShield> m_shield;
};
