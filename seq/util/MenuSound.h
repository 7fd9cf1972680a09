/*
 * Lets screens play and stop sounds by plain number; the casts check no range, so callers must
 * pass valid ones.
 */
#pragma once

#include "audio/SndInterface.h"

// The screens name their sounds by number.
inline void PlayOneshot(int id) { nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(id)); }
inline void StopOneshot(int id) { nsAudio::SNDOneshotStop(static_cast<nsAudio::emOneshotType>(id)); }
inline void PlayMusic(int tune)
{
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(tune), nsAudio::SND_CTL_FROM_SILENCE);
}
