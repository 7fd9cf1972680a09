#include "race/clOtherCar.h"

#include "audio/SndInterface.h"
#include "race/clWorkSpace.h"
#include "race/sound/SoundRange.h"

namespace {

constexpr nsAudio::emBikeEngineType TRAFFIC = nsAudio::BIKE_ENGINE_TYPE_TRAFFIC;
constexpr float IDLE_RPM = 800.0f;
constexpr float RPM_SPAN = 11200.0f;

}  // namespace

void clOtherCar::setUpEngineSnd(int channel, int& band, const clMatrix& listener) const
{
    const float share = m_max_speed > 0.0f ? m_speed / m_max_speed : 0.0f;
    const int taken =
        nsAudio::SNDBikeEngineRev(TRAFFIC, share * RPM_SPAN + IDLE_RPM, 0.0f, 0.0f, 0, band, channel, false);
    // A refused step (a car going backwards) keeps the band, so the channel sounds again
    // on the next frame instead of staying refused for the rest of the race.
    if (taken >= 0) {
        band = taken;
    }
    const float* m = m_posture.m;
    const float scale = nsSoundRange::VELOCITY_SCALE;
    nsAudio::SNDBikeEngineSetPos(TRAFFIC, m[12], m[13], m[14], 0, band, 0, channel);
    nsAudio::SNDBikeEngineSetVel(TRAFFIC, m_velocity.x * scale, m_velocity.y * scale, m_velocity.z * scale, 0, band, 0,
                                 channel);
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work != nullptr && work->isStart()) {
        const bool heard = nsSoundRange::IsHeard(m[12] - listener.m[12], m[14] - listener.m[14], listener);
        nsAudio::SNDBikeEngineSetVolPer(TRAFFIC, channel, heard ? 1.0f : 0.0f);
    }
}
