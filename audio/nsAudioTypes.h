#pragma once

// Geometry value handed to the listener and voice setters: three floats.
namespace geo {
struct CVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
}  // namespace geo

namespace nsAudio {

// A one-shot sound: a row of the one-shot table, 0..270; 271 means none.
enum emOneshotType : int {
    ONESHOT_TYPE_MAX = 271,
};

// The same numbers where a getter takes them.
enum emOtherType : int {};

// A tune of the music table, 0..14; -1 none.
enum emBgmType : int {
    BGM_NONE = -1,
    BGM_TYPE_MAX = 15,
};

// How a music request treats a tune that is already playing.
enum emSndCtlType : int {
    SND_CTL_FROM_SILENCE = 0,
    SND_CTL_KEEP_PLAYING = 1,
};

// Which of the operator's two volumes is in force.
enum emVolumeType : int {
    VOLUME_TYPE_MASTER = 0,
    VOLUME_TYPE_ATTRACT = 1,
};

// The music level step: an index 0..3 into the streamer's four steps.
enum emBgmVolumeType : int {
    BGM_VOLUME_TYPE_COUNT = 4,
};

// Engine kinds of the SNDBikeEngine functions; only the traffic cars' kind acts.
enum emBikeEngineType : int {
    BIKE_ENGINE_TYPE_TRAFFIC = 10,
};

}  // namespace nsAudio
