#pragma once

#include <memory>

#include "race/clEffectService.h"
#include "race/scene/clFrameDrawObject.h"

class clDrawPrimitives;

// The traffic-guard figure with a glowing baton and a lamp whose glows leave light
// trails. The trails come from the effect manager's light-trail manager, which draws the
// glow models once for every matrix the figure pushes; without an effect manager the
// figure has no trails and draws as the plain one.
class clFrameDrawObjectEf : public clFrameDrawObject {
public:
    clFrameDrawObjectEf();
    ~clFrameDrawObjectEf() override;

    void draw() override;

    bool hasBatonTrail() const { return m_baton_trail != nullptr; }
    bool hasLampTrail() const { return m_lamp_trail != nullptr; }

private:
    // The trails are the effect manager's: used only while the manager that made them is
    // still the registered one.
    bool trailsLive_() const;
    void pushBaton_();
    void pushLamp_();

    std::unique_ptr<clDrawPrimitives> m_baton_glow;
    std::unique_ptr<clDrawPrimitives> m_lamp_glow;
    clEffectService* m_effects = nullptr;
    clEffectService::clTailPrimitives* m_baton_trail = nullptr;
    clEffectService::clTailPrimitives* m_lamp_trail = nullptr;
};
