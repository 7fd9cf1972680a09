/*
 * Successive records are turned into totals by comparing each with the values kept from the one
 * before, so records must arrive in frame order.
 */
#include "tests/support/race/RecordEvents.h"

#include <algorithm>

namespace {

constexpr int LEVEL_BITS = 0x7;

bool IsBoost(int level) { return level >= brn::BURNING_LEVEL_1 && level <= brn::BURNING_LEVEL_3; }

}  // namespace

void clRecordEvents::noteRival(int rival, const _battleenemy& record)
{
    if (rival < 0 || rival >= RIVAL_NUM) {
        return;
    }
    stRivalSeen& seen = m_rivals[rival];
    // A negative line is remembered too, so the sequence 2, 2, -1, 2 counts as two changes.
    m_events.lineChanges += record.changeLine >= 0 && record.changeLine != seen.changeLine ? 1 : 0;
    seen.changeLine = record.changeLine;
    m_events.changeLineCountMax = std::max<int>(m_events.changeLineCountMax, record.changeLineCount);
    m_events.avoidFrames += record.state == 1 ? 1 : 0;
    const int level = record.burningLevelBits & LEVEL_BITS;
    // Holding a level counts once; going straight from one boost level to another counts again.
    m_events.rivalBoosts += IsBoost(level) && level != seen.level ? 1 : 0;
    seen.level = level;
}

void clRecordEvents::noteRider(const _battleplayer& player, int lap, bool hit)
{
    m_events.riderBoosts += nsBattlePlayer::DecodeBurningTurn(player.burningTurn).fired != 0 ? 1 : 0;
    const int gear = nsBattlePlayer::DecodeEngine(player.engine).gear;
    // m_gear is -1 until the first record, which therefore never counts as a change.
    m_events.gearChanges += m_gear >= 0 && gear != m_gear ? 1 : 0;
    m_gear = gear;
    m_events.hitFrames += hit ? 1 : 0;
    m_events.lapMax = std::max(m_events.lapMax, lap);
}
