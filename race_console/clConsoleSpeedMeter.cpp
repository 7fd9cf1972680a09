/*
 * Feeds the race parameters of each update to a meter chosen once, at construction, by the bike
 * class. `update` passes all values in before it updates the meter, and `draw` only forwards while
 * the console is visible. Without a meter both do nothing.
 */
#include "race_console/clConsoleSpeedMeter.h"

#include "race/clWorkSpace.h"
#include "race_console/clMeterBase.h"

struct clConsoleSpeedMeter::stPimpl {
    std::unique_ptr<clMeterBase> meter;
};

namespace {

std::unique_ptr<clMeterBase> BuildMeter(emBikeID bikeID, clSpriteManager* spriteManager)
{
    switch (bikeID) {
    case BIKE_NAKED:
        return std::make_unique<clMeterNaked>(spriteManager);
    case BIKE_SUPER_SPORTS:
        return std::make_unique<clMeterSuperSports>(spriteManager);
    case BIKE_BIG_SCOOTER:
        return std::make_unique<clMeterBigScooter>(spriteManager);
    case BIKE_AMERICAN:
        return std::make_unique<clMeterAmerican>(spriteManager);
    case BIKE_MOTARD:
        return std::make_unique<clMeterMotard>(spriteManager);
    }
    return nullptr;
}

}  // namespace

clConsoleSpeedMeter::clConsoleSpeedMeter(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>())
{
    m_pimpl->meter = BuildMeter(bikeID, spriteManager);
}

// Defined here because the unique_ptr can delete stPimpl only where that type is complete.
clConsoleSpeedMeter::~clConsoleSpeedMeter() = default;

const clMeterBase* clConsoleSpeedMeter::getMeter() const { return m_pimpl->meter.get(); }

void clConsoleSpeedMeter::update()
{
    clMeterBase* meter = m_pimpl->meter.get();
    if (meter == nullptr) {
        return;
    }
    const clWorkSpace* work = clWorkSpace::getInstance();
    // Without a work space the meter shows the automatic transmission.
    const emTransmission transmission = work != nullptr ? work->getTransmission() : TRANSMISSION_AUTOMATIC;
    meter->setFirstView(m_first_view);
    // The fraction is cut off, so 87.9 shows 87; a negative speed shows 0.
    meter->setSpeed_(m_param.drawSpeed > 0.0f ? static_cast<int>(m_param.drawSpeed) : 0);
    // The gear parameter is counted from 0, the meter's from 1.
    meter->setTransmission_(transmission, m_param.gear + 1);
    meter->setRPM_(static_cast<float>(m_param.drawRPM));
    meter->updateStream_(m_param.slipStreamLevel, m_first_view ? 1 : 0);
    meter->update();
}

void clConsoleSpeedMeter::draw()
{
    if (m_pimpl->meter != nullptr && m_visible) {
        m_pimpl->meter->draw();
    }
}
