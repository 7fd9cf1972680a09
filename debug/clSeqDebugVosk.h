#pragma once

#include <memory>

#include "common/gl/clMMVIEW.h"
#include "common/seq/clFiber.h"

class clBikeModel;
class clCarEffector;
class clCourseLightManager;
class clDrawObject;
class clEffectManager;
class clFiberManager;
class clPlayerBike;
class clShadow;
class clShadowManager;

// The bike ride test, sequence 8 (no menu row leads to it): the naked bike ridden with
// the real controls on the work space's course among its lamps, lit apart from the
// course and casting its shadow from the lamps nearest it, beside a second bike standing
// on the road as its slipstream target, which the ridden bike's hits push along the
// road. Buttons tune the chase camera by hand (1 and 3 both heights, 2 and 0 the chosen
// setting's height, 7 and 6 its distance, 11 chooses the setting), button 10 grants the
// slipstream boost and button 5 switches reverse riding; the settings, the choice and
// reverse riding are kept from one ride to the next in the process. Button 8 goes back
// to the top menu, before anything else of its frame.
//
// The scene ends only what it made: an effect or shadow manager it found stays for its
// owner.
class clSeqDebugVosk final : public clFiber {
public:
    // Where the ridden bike starts on every course.
    static constexpr float START_X = -1909.7751f;
    static constexpr float START_Z = 3667.8127f;

    clSeqDebugVosk();
    ~clSeqDebugVosk() override;

    // Which chase-camera setting the single-setting keys adjust, 0 or 1.
    static int getCameraPos();

    void run(void*);
    void draw() override;

private:
    bool keys_();
    void ride_();

    clMMVIEW m_view;
    std::unique_ptr<clBikeModel> m_ridden;
    std::unique_ptr<clBikeModel> m_standing;
    std::unique_ptr<clPlayerBike> m_player;
    std::unique_ptr<clDrawObject> m_course;
    std::unique_ptr<clEffectManager> m_own_effects;
    std::unique_ptr<clShadowManager> m_own_shadows;
    // Cast from the course lamps; ended before the shadow manager.
    std::unique_ptr<clShadow> m_shadow;
    std::unique_ptr<clCarEffector> m_effector;
    std::unique_ptr<clCourseLightManager> m_lamps;
    float m_standing_x = -77.00773f;
    float m_standing_y = 0.0f;
    float m_standing_z = 5922.393f;
};

// The entry of sequence 8; null when no slot is free.
clFiber* seqDebugVosk(clFiberManager& manager);
