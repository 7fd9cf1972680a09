#pragma once

#include <string>

#include "audio/nsAudioTypes.h"

class clSimpleTimer;

// The sound interface: every other part of the program reaches sound through these
// functions. They use the audio facade, which main creates before any sequence runs;
// the one-shot requests (play, stop, looping, the playing question), the race volume,
// the music fade-out and the listener settings do nothing while there is none, so that race code runs in tests without a
// sound device. The music requests the screens make (play, stop, looping, whether one plays) and the listener
// reset go through the registered sound service (common/system/clSoundService.h), so
// that they are silent while none is registered and a test's stand-in hears them.
namespace nsAudio {

// --- recording ---
// One call as a recorder sees it: which one-shot sound or tune and what was asked of it.
struct stSndCall {
    enum emKind {
        PLAY,
        STOP,
        LOOPING,
        VOLUME,
        FREQUENCY,
        POSITION,
        VELOCITY,
        // The music's: `tune` for MUSIC_PLAY and MUSIC_NEXT, `on` for MUSIC_LOOPING,
        // `updates` for the fades.
        MUSIC_PLAY,
        MUSIC_STOP,
        MUSIC_LOOPING,
        MUSIC_FADE_IN,
        MUSIC_FADE_OUT,
        MUSIC_NEXT,
        // The race sounds' share of their volume: `factor`.
        RACE_VOLUME,
    };
    emKind kind;
    emOneshotType id;
    bool on = false;       // LOOPING, MUSIC_LOOPING
    int hz = 0;            // FREQUENCY
    int tune = BGM_NONE;   // MUSIC_PLAY, MUSIC_NEXT
    int updates = 0;       // MUSIC_FADE_IN, MUSIC_FADE_OUT
    float factor = 0.0f;   // VOLUME, RACE_VOLUME
    float x = 0.0f;        // POSITION, VELOCITY
    float y = 0.0f;
    float z = 0.0f;
};

// Sees every one-shot call of the SND functions (those of the traffic engine loops
// included, which are built from them), the music's play, stop, looping, fades and
// chained next tune, and the race sounds' volume share before they reach the sound
// system, whether or not one exists; while no audio facade exists it also answers
// whether a sound plays. Tests install one to see what the race sounds and the music
// were asked for; nothing is recorded while none is installed.
class clSndRecorder {
public:
    virtual ~clSndRecorder() = default;
    virtual void record(const stSndCall& call) = 0;
    virtual bool isPlaying(emOneshotType id) const = 0;
};

// Installs the recorder (null: none); one at a time, the last installed wins.
void SNDSetRecorder(clSndRecorder* recorder);

// --- music ---
void SNDStreamPlay(emBgmType tune, emSndCtlType control);
void SNDStreamStop();
void SNDStreamPause();
void SNDStreamResume();
void SNDStreamFadeIn(int updates);
void SNDStreamFadeOut(int updates);
void SNDStreamCrossFade(int outUpdates, int inUpdates);
void SNDStreamSetLoop(bool on);
// Nothing without the audio facade (a headless run); so too SNDRaceSetVolPer and the
// streamer part of SNDSwitchVolumeType and of the two volume setters.
void SNDStreamSetVolPer(float volume);
float SNDStreamGetVolPer();
void SNDStreamSetVolumeTypeFromCard(emBgmVolumeType step);
bool SNDStreamIsPlaying();
// How much of the playing track is through, in percent; 0 without the audio facade.
int SNDStreamGetProgress();
void SNDStreamSetNextBgm(emBgmType tune);
void SNDStreamAddSeamlessPlayList(emBgmType tune);
std::string getStreamFileName(emBgmType tune);

// --- one-shot sounds ---
void SNDOneshotInitialize();
void SNDOneshotRelease();
void SNDOneshotPlay(emOneshotType id);
void SNDOneshotStop(emOneshotType id);
bool SNDOneshotIsPlaying(emOneshotType id);
void SNDOneshotSetLooping(emOneshotType id, bool on);
void SNDOneshotSetVolPer(emOneshotType id, float factor);
float SNDOneshotGetVolPer(emOtherType id);
void SNDOneshotAdjustVolDB(emOneshotType id, float dB);
void SNDOneshotSetFrequency(emOneshotType id, int hz);
int SNDOneshotGetFreq(emOtherType id);
int SNDOneshotGetDefaultFreq(emOneshotType id);
void SNDOneshotSetPos(emOneshotType id, float x, float y, float z);
void SNDOneshotSetVelocity(emOneshotType id, float x, float y, float z);
void SNDRaceSetVolPer(float factor);

// --- listener ---
void SNDListenerSetPos(float x, float y, float z);
void SNDListenerSetPos(const geo::CVector3& position);
void SNDListenerSetVel(float x, float y, float z);
void SNDListenerSetVel(const geo::CVector3& velocity);
void SNDListenerSetOri(float atX, float atY, float atZ, float upX, float upY, float upZ);
void SNDListenerSetOri(const geo::CVector3& at, const geo::CVector3& up);
void SNDListenerResetParam();
void SNDListenerSetEnv(int);

// --- volumes ---
// The factor of an operator volume level 0..15: 0 silent, 15 full, 3 dB a step.
float VolumeLevelFactor(int level);
void SNDSetMasterVolumeType(int level);
void SNDSetAttractVolumeType(int level);
void SNDSetMasterVolume(float volume);
void SNDSetAttractVolume(float volume);
void SNDSwitchVolumeType(emVolumeType type);
float SNDGetMasterVolume();
float SNDGetAttractVolume();
float getVolumeDB(float factor, float dB);

// --- traffic engine loops (engine type 10 only; channels 0..4, bands 0 and 1) ---
constexpr int TRAFFIC_CHANNEL_COUNT = 5;
constexpr int TRAFFIC_BAND_COUNT = 2;
extern const emOneshotType egOTTable[TRAFFIC_CHANNEL_COUNT][TRAFFIC_BAND_COUNT];

void SNDBikeEnginePlay(emBikeEngineType type, int channel);
int SNDBikeEngineRev(emBikeEngineType type, float rpm, float a, float b, int, int band, int channel, bool force);
void SNDBikeEngineSetPos(emBikeEngineType type, float x, float y, float z, int, int band, int, int channel);
void SNDBikeEngineSetVel(emBikeEngineType type, float x, float y, float z, int, int band, int, int channel);
void SNDBikeEngineSetVolPer(emBikeEngineType type, float factor);
void SNDBikeEngineSetVolPer(emBikeEngineType type, int channel, float factor);
void SNDBikeEngineStop(emBikeEngineType type);
void SNDBikeEngineStop(emBikeEngineType type, int entry);
emOneshotType getBikeEngine(emBikeEngineType type, int band, int, int, int channel);

// Runs the audio update while a long load holds the main thread: adds the time since
// the timer's mark to its total and updates once the total passes 0.16 s.
void updateSound(clSimpleTimer& timer);

}  // namespace nsAudio
