#pragma once

#include <array>

#include "audio/clAudioPerformance.h"
#include "audio/nsAudioTypes.h"

namespace nsAudio {

// Where a one-shot sounds and whether the race sound volume scales it.
enum emOneshotKind : int {
    ONESHOT_KIND_LISTENER = 0,       // at the listener
    ONESHOT_KIND_LISTENER_RACE = 1,  // at the listener, scaled by the race volume
    ONESHOT_KIND_POSITIONED = 2,     // at its own position
    ONESHOT_KIND_POSITIONED_RACE = 3,
};

// One row of the one-shot table.
struct stOneshotWaveDesc {
    int referenceRate;  // Hz: pitch = set frequency / this
    int fileId;         // into FileTable
    float level;        // dB
    emOneshotKind kind;
};

extern const std::array<stOneshotWaveDesc, ONESHOT_TYPE_MAX> oneshot_se_table;

// The loaded state of one one-shot number.
struct stOneshotDesc {
    float level = 0.0f;  // dB, copied from the table at load
    clAudioPerformance* sound = nullptr;
};

class clAudioDataManage {
public:
    static const stOneshotWaveDesc* GetOneshotWaveDescPtr(int id) { return &oneshot_se_table[id]; }
    static stOneshotDesc* GetOneshotDescPtr(int id) { return &ms_workOneshot[id]; }

    static stOneshotDesc ms_workOneshot[ONESHOT_TYPE_MAX];
};

}  // namespace nsAudio
