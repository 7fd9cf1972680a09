#pragma once

#include "audio/nsAudioTypes.h"

// A list of announcer lines to choose from: never the same line twice in a row while
// the list has more than one.
class clVoiceList {
public:
    // Borrows the table, which outlives the list.
    clVoiceList(const nsAudio::emOneshotType* table, int length);

    // A random line other than the one chosen last; the only one of a list of one;
    // none (ONESHOT_TYPE_MAX) without a table.
    nsAudio::emOneshotType getVoice();

private:
    const nsAudio::emOneshotType* m_table;
    nsAudio::emOneshotType m_last = nsAudio::ONESHOT_TYPE_MAX;
    int m_length;
};
