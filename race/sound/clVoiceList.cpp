/*
 * Draws a random announcer line from a borrowed table and remembers it so that the next draw
 * differs.
 */
#include "race/sound/clVoiceList.h"

#include "common/util/nsRand.h"

clVoiceList::clVoiceList(const nsAudio::emOneshotType* table, int length) : m_table(table), m_length(length) {}

nsAudio::emOneshotType clVoiceList::getVoice()
{
    if (m_table == nullptr || m_length <= 0) {
        return nsAudio::ONESHOT_TYPE_MAX;
    }
    nsAudio::emOneshotType voice = m_table[0];
    if (m_length > 1) {
        // The table must hold at least two different lines for a redraw to end.
        do {
            voice = m_table[nsRand::Generate(0, static_cast<uint32_t>(m_length))];
        } while (voice == m_last);
    }
    m_last = voice;
    return voice;
}
