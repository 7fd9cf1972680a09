#include "effect/clScreenEffectWhite.h"

#include <algorithm>

namespace nsWhite {

// Nothing shows the white level, so no slipstream raises it.
const float StreamRate[STREAM_LEVELS] = {0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace nsWhite

void clScreenEffect::clWhite::setStream(int level)
{
    m_target = nsWhite::StreamRate[std::clamp(level, 0, nsWhite::STREAM_LEVELS - 1)];
}
