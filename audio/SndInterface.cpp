/*
 * Free functions that carry sound requests from callers to one of three places: the registered
 * sound service, the controller and streamer behind the audio facade, or static functions of
 * clAudioManage, which need no facade. Where a request is recorded, that happens first, so the
 * recorder hears it even if the target is absent or the arguments are then rejected. Apart from
 * the recorder pointer, no state is kept here; the engine functions rely on the caller to remember
 * the current band. Those engine functions are built from the one-shot functions, so their
 * requests take the same path.
 */
#include "audio/SndInterface.h"

#include <algorithm>
#include <cmath>

#include "audio/clAudio.h"
#include "common/system/RangeError.h"
#include "common/system/clSimpleTimer.h"
#include "common/system/clSoundService.h"

namespace nsAudio {

namespace {

// Control and Stream use the facade pointer unchecked, so call them only where the facade is known
// to exist; FoundControl and FoundStream are for the other cases.
clAudioControl& Control() { return clAudio::getInstance()->control(); }
clAudioStreamManage& Stream() { return clAudio::getInstance()->stream(); }

// The one-shot controller, null while no facade exists.
clAudioControl* FoundControl()
{
    clAudio* audio = clAudio::getInstance();
    return audio != nullptr ? &audio->control() : nullptr;
}

// The streamer, null while no facade exists.
clAudioStreamManage* FoundStream()
{
    clAudio* audio = clAudio::getInstance();
    return audio != nullptr ? &audio->stream() : nullptr;
}

// Not owned: SNDSetRecorder(nullptr) has to be called before the recorder is destroyed, or Record
// would call through a dangling pointer.
clSndRecorder* l_recorder = nullptr;

// The call lives on the requester's stack, so a recorder that wants to keep it has to copy it.
void Record(const stSndCall& call)
{
    if (l_recorder != nullptr) {
        l_recorder->record(call);
    }
}

// A music call: no one-shot sound is named (ONESHOT_TYPE_MAX).
void RecordMusic(stSndCall::emKind kind, int tune = BGM_NONE, int updates = 0, bool on = false)
{
    // Fields not named in the braces take their defaults, so one that a kind does not use reads as
    // 0, false or BGM_NONE.
    stSndCall call{kind, ONESHOT_TYPE_MAX};
    call.tune = tune;
    call.updates = updates;
    call.on = on;
    Record(call);
}

void RecordVector(stSndCall::emKind kind, emOneshotType id, float x, float y, float z)
{
    stSndCall call{kind, id};
    call.x = x;
    call.y = y;
    call.z = z;
    Record(call);
}

// Seconds of a long load after which the music is refilled.
constexpr double LOADING_UPDATE_SECONDS = 0.16;

// The registered sound service, which the screens' requests go through; null while
// none is registered, and then they are silent.
clSoundService* Service() { return clSoundService::getInstance(); }

}  // namespace

void SNDSetRecorder(clSndRecorder* recorder) { l_recorder = recorder; }

// --- music -------------------------------------------------------------------------

void SNDStreamPlay(emBgmType tune, emSndCtlType control)
{
    RecordMusic(stSndCall::MUSIC_PLAY, tune);
    // BGM_NONE itself passes on to the service; values below it and the end marker stop here,
    // after they have been recorded.
    if (tune < BGM_NONE || tune == BGM_TYPE_MAX) {
        return;
    }
    if (clSoundService* service = Service()) {
        service->playMusic(tune, control);
    }
}

void SNDStreamStop()
{
    RecordMusic(stSndCall::MUSIC_STOP);
    if (clSoundService* service = Service()) {
        service->stopMusic();
    }
}

// Pause and resume leave no record and need the facade to exist.
void SNDStreamPause() { Stream().pause(); }
void SNDStreamResume() { Stream().resume(); }
void SNDStreamFadeIn(int updates)
{
    RecordMusic(stSndCall::MUSIC_FADE_IN, BGM_NONE, updates);
    // Needs the facade, unlike the fade-out below, which is skipped without one.
    Stream().fadeIn(updates);
}
void SNDStreamFadeOut(int updates)
{
    RecordMusic(stSndCall::MUSIC_FADE_OUT, BGM_NONE, updates);
    if (clAudio::getInstance() != nullptr) {
        Stream().fadeOut(updates);
    }
}
void SNDStreamCrossFade(int outUpdates, int inUpdates) { Stream().fadeCross(outUpdates, inUpdates); }
void SNDStreamSetLoop(bool on)
{
    RecordMusic(stSndCall::MUSIC_LOOPING, BGM_NONE, 0, on);
    if (clSoundService* service = Service()) {
        service->setMusicLoop(on);
    }
}

void SNDStreamSetVolPer(float volume)
{
    if (clAudioStreamManage* stream = FoundStream()) {
        stream->setVolume(volume);
    }
}
float SNDStreamGetVolPer() { return Stream().getVolume(); }
void SNDStreamSetVolumeTypeFromCard(emBgmVolumeType step) { Stream().setVolumeType(step); }
bool SNDStreamIsPlaying()
{
    const clSoundService* service = Service();
    return service != nullptr && service->isMusicPlaying();
}

int SNDStreamGetProgress()
{
    // Progress comes from the streamer while SNDStreamIsPlaying asks the service, so with a
    // service but no facade a tune can be playing at progress 0.
    const clAudioStreamManage* stream = FoundStream();
    return stream != nullptr ? stream->getProgress() : 0;
}
void SNDStreamSetNextBgm(emBgmType tune) { Stream().setNextBgm(tune); }
void SNDStreamAddSeamlessPlayList(emBgmType tune)
{
    // This is the one source of MUSIC_NEXT; SNDStreamSetNextBgm leaves no record.
    RecordMusic(stSndCall::MUSIC_NEXT, tune);
    if (clAudio::getInstance() != nullptr) {
        Stream().addSeamlessPlayList(tune);
    }
}
std::string getStreamFileName(emBgmType tune) { return Stream().getFileNameFromBgmType(tune); }

// --- one-shot sounds -----------------------------------------------------------------

void SNDOneshotInitialize() { Control().OneshotSndLoad(); }
// Clears the descriptors' sounds, so later plays find no voice and stay silent until
// SNDOneshotInitialize loads them again. Both need the facade.
void SNDOneshotRelease() { Control().OneshotSndEnd(); }
void SNDOneshotPlay(emOneshotType id)
{
    Record({stSndCall::PLAY, id});
    if (clAudioControl* control = FoundControl()) {
        control->OneshotSndReq(id);
    }
}

void SNDOneshotStop(emOneshotType id)
{
    Record({stSndCall::STOP, id});
    if (clAudioControl* control = FoundControl()) {
        control->OneshotSndStop(id);
    }
}

bool SNDOneshotIsPlaying(emOneshotType id)
{
    if (const clAudioControl* control = FoundControl()) {
        return control->OneshotSndStatus(id);
    }
    // With neither a controller nor a recorder the answer is false, and SNDBikeEngineStop for the
    // whole engine type then issues no stops.
    return l_recorder != nullptr && l_recorder->isPlaying(id);
}

void SNDOneshotSetLooping(emOneshotType id, bool on)
{
    stSndCall call{stSndCall::LOOPING, id};
    call.on = on;
    Record(call);
    if (clAudioControl* control = FoundControl()) {
        control->OneshotSndLooping(id, on);
    }
}

void SNDOneshotSetVolPer(emOneshotType id, float factor)
{
    stSndCall call{stSndCall::VOLUME, id};
    call.factor = factor;
    Record(call);
    clAudioManage::setOneshotVolPer(id, factor);
}

float SNDOneshotGetVolPer(emOtherType id) { return clAudioManage::getOneshotVolPer(id); }

// Scales the present factor, so repeated calls add up: 0.5 adjusted by -20 dB is set to 0.05, and
// a second -20 dB to 0.005. A factor of 0 stays 0 whatever the finite dB. It calls clAudioManage
// directly, so no VOLUME call is recorded.
void SNDOneshotAdjustVolDB(emOneshotType id, float dB)
{
    clAudioManage::setOneshotVolPer(id, clAudioManage::getOneshotVolPer(id) * std::pow(10.0f, dB / 20.0f));
}

void SNDOneshotSetFrequency(emOneshotType id, int hz)
{
    stSndCall call{stSndCall::FREQUENCY, id};
    call.hz = hz;
    Record(call);
    clAudioManage::setOneshotFrequency(id, hz);
}

int SNDOneshotGetFreq(emOtherType id) { return clAudioManage::getOneshotFrequency(id); }
// A static table lookup that works without a facade; an id outside the table gives
// DEFAULT_FREQUENCY.
int SNDOneshotGetDefaultFreq(emOneshotType id) { return clAudioControl::OneshotDefaultFreq(id); }

void SNDOneshotSetPos(emOneshotType id, float x, float y, float z)
{
    RecordVector(stSndCall::POSITION, id, x, y, z);
    clAudioManage::setOneshotPosition(id, x, y, z);
}

void SNDOneshotSetVelocity(emOneshotType id, float x, float y, float z)
{
    RecordVector(stSndCall::VELOCITY, id, x, y, z);
    clAudioManage::setOneshotVelocity(id, x, y, z);
}

// The recorder sees the factor as given, while the controller raises a negative one to 0. It is
// heard from the next controller update on, and only in sounds of the two race kinds.
void SNDRaceSetVolPer(float factor)
{
    stSndCall call{stSndCall::RACE_VOLUME, ONESHOT_TYPE_MAX};
    call.factor = factor;
    Record(call);
    if (clAudioControl* control = FoundControl()) {
        control->setRaceSoundVolPer(factor);
    }
}

// --- listener ------------------------------------------------------------------------

void SNDListenerSetPos(float x, float y, float z)
{
    if (clAudio::getInstance() == nullptr) {
        return;
    }
    // Controller and streamer are both told the position and the direction; the velocity goes to
    // the controller alone.
    Control().setListenerPosition(x, y, z);
    Stream().setListenerPos(x, y, z);
}

void SNDListenerSetPos(const geo::CVector3& position) { SNDListenerSetPos(position.x, position.y, position.z); }

void SNDListenerSetVel(float x, float y, float z)
{
    if (clAudioControl* control = FoundControl()) {
        control->setListenerVelocity(x, y, z);
    }
}

void SNDListenerSetVel(const geo::CVector3& velocity) { SNDListenerSetVel(velocity.x, velocity.y, velocity.z); }

void SNDListenerSetOri(float atX, float atY, float atZ, float upX, float upY, float upZ)
{
    if (clAudio::getInstance() == nullptr) {
        return;
    }
    Control().setListenerOrientation(atX, atY, atZ, upX, upY, upZ);
    // The streamer takes only the forward vector; the up vector goes to the controller.
    Stream().setListenerOri(atX, atY, atZ);
}

void SNDListenerSetOri(const geo::CVector3& at, const geo::CVector3& up)
{
    SNDListenerSetOri(at.x, at.y, at.z, up.x, up.y, up.z);
}

void SNDListenerResetParam()
{
    if (clSoundService* service = Service()) {
        service->resetListener();
    }
}

void SNDListenerSetEnv(int) {}

// --- volumes -------------------------------------------------------------------------

float VolumeLevelFactor(int level)
{
    // Silence needs its own case, because the formula below would give about 0.0056 (-45 dB) for
    // level 0.
    if (level == 0) {
        return 0.0f;
    }
    // Level 15 gives 0 dB and 1.0, level 14 gives -3 dB and about 0.71, level 10 gives -15 dB and
    // about 0.18. A level above 15 would give more than 1.
    return std::pow(10.0f, -3.0f * static_cast<float>(15 - level) / 20.0f);
}

void SNDSetMasterVolumeType(int level) { SNDSetMasterVolume(VolumeLevelFactor(level)); }

void SNDSetAttractVolumeType(int level) { SNDSetAttractVolume(VolumeLevelFactor(level)); }

void SNDSetMasterVolume(float volume)
{
    clAudioManage::ms_fMasterVolumePer = std::clamp(volume, 0.0f, 1.0f);
    // Setting the master volume also makes it the one in use, even if the attract volume was in
    // use before. When both are set in a row, the last one set is heard until SNDSwitchVolumeType
    // is called.
    clAudioManage::ms_fUseVolumePer = clAudioManage::ms_fMasterVolumePer;
    if (clAudioStreamManage* stream = FoundStream()) {
        // The clamp above covers the one-shot side; the streamer is handed the value as given.
        stream->setMasterVolumePer(volume);
    }
}

void SNDSetAttractVolume(float volume)
{
    clAudioManage::ms_fAttractVolumePer = std::clamp(volume, 0.0f, 1.0f);
    // As with the master volume, setting this one also selects it.
    clAudioManage::ms_fUseVolumePer = clAudioManage::ms_fAttractVolumePer;
    if (clAudioStreamManage* stream = FoundStream()) {
        stream->setAttractVolumePer(volume);
    }
}

// Copies the chosen volume into the one in use. Another type leaves that value alone but is still
// passed to the streamer.
void SNDSwitchVolumeType(emVolumeType type)
{
    if (type == VOLUME_TYPE_MASTER) {
        clAudioManage::ms_fUseVolumePer = clAudioManage::ms_fMasterVolumePer;
    } else if (type == VOLUME_TYPE_ATTRACT) {
        clAudioManage::ms_fUseVolumePer = clAudioManage::ms_fAttractVolumePer;
    }
    if (clAudioStreamManage* stream = FoundStream()) {
        stream->switchVolumeType(type);
    }
}

float SNDGetMasterVolume() { return clAudioManage::ms_fMasterVolumePer; }

float SNDGetAttractVolume() { return clAudioManage::ms_fAttractVolumePer; }

// Converts the factor to decibels, adds dB and converts back: 1.0 with -6 gives about 0.5. A
// factor of 0 becomes minus infinity on the way and comes back as 0; a negative factor gives NaN.
float getVolumeDB(float factor, float dB) { return std::pow(10.0f, (20.0f * std::log10(factor) + dB) / 20.0f); }

// --- traffic engine loops ------------------------------------------------------------

const emOneshotType egOTTable[TRAFFIC_CHANNEL_COUNT][TRAFFIC_BAND_COUNT] = {
    {emOneshotType(102), emOneshotType(102)}, {emOneshotType(103), emOneshotType(103)},
    {emOneshotType(104), emOneshotType(104)}, {emOneshotType(105), emOneshotType(105)},
    {emOneshotType(106), emOneshotType(106)},
};

namespace {

// Revs are held to 800..12000 and split every 6000, so band 0 covers 800 to 6000 and band 1 covers
// 6000 to 12000.
constexpr float RPM_MIN = 800.0f;
constexpr float RPM_MAX = 12000.0f;
constexpr float RPM_BAND = 6000.0f;
constexpr float BAND_BASE_HZ = 11025.0f;
constexpr float SWITCH_THRESHOLD = 0.3f;
constexpr int LAST_ERROR_CHANNEL = 7;

bool IsTraffic(emBikeEngineType type) { return type == BIKE_ENGINE_TYPE_TRAFFIC; }

// The cast turns a negative number into a huge one, so a single comparison rejects both ends;
// IsBand does the same.
bool IsChannel(int channel) { return static_cast<unsigned>(channel) < TRAFFIC_CHANNEL_COUNT; }

bool IsBand(int band) { return static_cast<unsigned>(band) < TRAFFIC_BAND_COUNT; }

// The sound of a channel's band, or none.
emOneshotType EntryOf(emBikeEngineType type, int channel, int band)
{
    // These checks guard the table index, so go through here with unchecked numbers.
    // ONESHOT_TYPE_MAX is the "none" that callers test for.
    if (!IsTraffic(type) || !IsChannel(channel) || !IsBand(band)) {
        return ONESHOT_TYPE_MAX;
    }
    return egOTTable[channel][band];
}

// The order matters because both bands of a channel hold the same id in the table, so from and to
// are then one sound. Stopping after the play would silence the loop just started, and since the
// controller's stop turns looping off, looping is switched on last.
void SwitchLoop(emOneshotType from, emOneshotType to)
{
    SNDOneshotSetLooping(from, false);
    SNDOneshotStop(from);
    SNDOneshotPlay(to);
    SNDOneshotSetLooping(to, true);
}

}  // namespace

void SNDBikeEnginePlay(emBikeEngineType type, int channel)
{
    // A loop starts in band 0, so that is the band to pass to the first SNDBikeEngineRev; after
    // that, pass the band it returned.
    const emOneshotType id = EntryOf(type, channel, 0);
    if (id == ONESHOT_TYPE_MAX) {
        return;
    }
    SNDOneshotPlay(id);
    SNDOneshotSetLooping(id, true);
}

// Picks the band for the revs, restarts the loop if needed, sets its playback rate and returns the
// band for the next call. It returns -1 and changes nothing for another engine type, a channel or
// band outside the table, or negative revs.
int SNDBikeEngineRev(emBikeEngineType type, float rpm, float a, float b, int, int band, int channel, bool force)
{
    const emOneshotType current = EntryOf(type, channel, band);
    if (current == ONESHOT_TYPE_MAX || rpm < 0.0f) {
        return -1;
    }
    // Negative revs were turned away above, so this lifts 0..800 to 800 and cuts what exceeds
    // 12000.
    rpm = std::clamp(rpm, RPM_MIN, RPM_MAX);
    int taken = 0;
    float factor = 1.0f;
    for (int i = 0; i < TRAFFIC_BAND_COUNT; ++i) {
        const float low = std::max(RPM_BAND * static_cast<float>(i), RPM_MIN);
        const float high = std::min(RPM_BAND * static_cast<float>(i + 1), RPM_MAX);
        if (low <= rpm && rpm <= high) {
            taken = i;
            // The rate factor runs from 1 to 4 across each band. 3400 revs lie halfway through
            // band 0: (3400 - 800) / 5200 = 0.5, factor 2.5, 27562 Hz after truncation. Exactly
            // 6000 fits both bands, and the first match wins: band 0 at factor 4, 44100 Hz.
            factor = 1.0f + 3.0f * (rpm - low) / (high - low);
            break;
        }
    }
    const emOneshotType next = egOTTable[channel][taken];
    // Besides a forced or band change, the loop restarts when a and b lie on different sides of
    // 0.3: 0.2 and 0.5 restart it, 0.4 and 0.5 do not. Exactly 0.3 counts as the lower side.
    if (force || taken != band || ((a > SWITCH_THRESHOLD) != (b > SWITCH_THRESHOLD))) {
        SwitchLoop(current, next);
    }
    // Set on each accepted call, switch or not, so the pitch follows the revs within a band.
    // Without a switch nothing is started here, so the loop must already be running.
    SNDOneshotSetFrequency(next, static_cast<int>(factor * BAND_BASE_HZ));
    return taken;
}

void SNDBikeEngineSetPos(emBikeEngineType type, float x, float y, float z, int, int band, int, int channel)
{
    const emOneshotType id = EntryOf(type, channel, band);
    if (id != ONESHOT_TYPE_MAX) {
        SNDOneshotSetPos(id, x, y, z);
    }
}

void SNDBikeEngineSetVel(emBikeEngineType type, float x, float y, float z, int, int band, int, int channel)
{
    const emOneshotType id = EntryOf(type, channel, band);
    if (id != ONESHOT_TYPE_MAX) {
        SNDOneshotSetVelocity(id, x, y, z);
    }
}

void SNDBikeEngineSetVolPer(emBikeEngineType type, float factor)
{
    if (!IsTraffic(type)) {
        return;
    }
    for (const auto& channel : egOTTable) {
        for (emOneshotType id : channel) {
            // Negative factors become 0 before the call, so the recorder sees the raised value. A
            // row's two equal ids just receive the same setting twice.
            SNDOneshotSetVolPer(id, std::max(factor, 0.0f));
        }
    }
}

void SNDBikeEngineSetVolPer(emBikeEngineType type, int channel, float factor)
{
    if (!IsTraffic(type)) {
        return;
    }
    // A negative channel or one above 7 is reported, and what follows then acts on channel 0: 9
    // sets the volume of channel 0. Channels 5 to 7 are not reported and leave at the next check
    // without effect.
    if (static_cast<unsigned>(channel) > LAST_ERROR_CHANNEL) {
        error<int>("bikeID error", "SNDBikeEngineSetVolPer", channel);
        channel = 0;
    }
    if (!IsChannel(channel)) {
        return;
    }
    for (emOneshotType id : egOTTable[channel]) {
        SNDOneshotSetVolPer(id, std::max(factor, 0.0f));
    }
}

void SNDBikeEngineStop(emBikeEngineType type)
{
    if (!IsTraffic(type)) {
        return;
    }
    for (const auto& channel : egOTTable) {
        for (emOneshotType id : channel) {
            // Loops that are not playing get no stop call. Looping needs no call of its own, since
            // the controller's stop turns it off.
            if (SNDOneshotIsPlaying(id)) {
                SNDOneshotStop(id);
            }
        }
    }
}

void SNDBikeEngineStop(emBikeEngineType type, int entry)
{
    // The entry counts through the table row by row, channel * 2 + band: 7 is channel 3, band 1,
    // and 10 would be channel 5, which is rejected. Unlike the overload above, the stop is sent
    // whether or not the sound plays.
    const emOneshotType id = EntryOf(type, entry / TRAFFIC_BAND_COUNT, entry % TRAFFIC_BAND_COUNT);
    if (entry < 0 || id == ONESHOT_TYPE_MAX) {
        return;
    }
    SNDOneshotSetLooping(id, false);
    SNDOneshotStop(id);
}

emOneshotType getBikeEngine(emBikeEngineType type, int band, int, int, int channel)
{
    return EntryOf(type, channel, band);
}

// --- loading-time update -------------------------------------------------------------

void updateSound(clSimpleTimer& timer)
{
    // Leaves before the timer is touched, so without a facade no time is added up.
    if (clAudio::getInstance() == nullptr) {
        return;
    }
    const double now = timer.now();
    // The time since the mark, not since the last call, is added each time.
    timer.total += now - timer.start;
    // Starting from a total of 0, calls at 0.05, 0.10 and 0.12 s after the mark bring it to 0.05,
    // 0.15 and 0.27, so the update runs at 0.12 s. The more often this is called, the sooner the
    // limit is passed.
    if (timer.total > LOADING_UPDATE_SECONDS) {
        clAudio::getInstance()->update();
        timer.restart();
    }
}

}  // namespace nsAudio
