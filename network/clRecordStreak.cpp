/*
 * Counts consecutive showing records; a repeated frame stamp returns the standing answer without
 * counting again.
 */
#include "network/clRecordStreak.h"

bool clRecordStreak::weigh(uint32_t frame, bool shows)
{
    if (m_weighed && frame == m_frame) {
        return m_count >= CONFIRMING_RECORDS;
    }
    m_weighed = true;
    m_frame = frame;
    m_count = shows ? m_count + 1 : 0;
    return m_count >= CONFIRMING_RECORDS;
}
