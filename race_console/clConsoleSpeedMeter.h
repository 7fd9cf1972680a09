#pragma once

#include <memory>

#include "race_console/clConsoleBase.h"

class clMeterBase;

// The speed meter in the artwork of the player's bike class: speed, gear, transmission,
// revolutions and the slipstream overlay. A bike id outside 0..4 shows nothing.
class clConsoleSpeedMeter : public clConsoleBase {
public:
    clConsoleSpeedMeter(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleSpeedMeter() override;
    void update() override;
    void draw() override;
    // The meter of the bike class, null without one.
    const clMeterBase* getMeter() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
