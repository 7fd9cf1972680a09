/*
 * Holds the state behind the music: two streams with an index saying which one leads, the factors
 * that make up the gain, and the level and step of each fade. Calls made between updates change
 * this state, and update carries it forward, so it has to be called regularly for refills, fades
 * and hand-overs to happen. Call initialize before playing anything, with an OpenAL context
 * current.
 */
#pragma once

#include <string>

#include "audio/clAudioStereoStream.h"

// The music streamer: two stereo streams, so that one tune can be prepared, cross-faded
// or chained without a gap while the other plays; the music volume, fades and the
// stream cache. Fades are counted in calls of `update`.
class clAudioStreamManage {
public:
    static constexpr int STREAM_COUNT = 2;

    clAudioStreamManage();
    ~clAudioStreamManage();
    clAudioStreamManage(const clAudioStreamManage&) = delete;
    clAudioStreamManage& operator=(const clAudioStreamManage&) = delete;

    // Makes the OpenAL objects of both stereo streams.
    void initialize();
    void update();
    void release();

    void play(nsAudio::emBgmType tune, nsAudio::emSndCtlType control);
    void stop();
    void pause();
    void resume();
    void setLoop(bool on);
    void fadeIn(int updates);
    void fadeOut(int updates);
    void fadeCross(int outUpdates, int inUpdates);
    int setNextBgm(nsAudio::emBgmType tune);
    void addSeamlessPlayList(nsAudio::emBgmType tune);
    bool isPlaying() const;
    int getProgress() const;

    void setVolume(float volume);
    float getVolume() const { return m_volume; }
    void setMasterVolumePer(float volume);
    void setAttractVolumePer(float volume);
    float getMasterVolumePer() const { return m_master_volume; }
    float getAttractVolumePer() const { return m_attract_volume; }
    void switchVolumeType(nsAudio::emVolumeType type);
    nsAudio::emVolumeType getVolumeType() const { return m_volume_type; }
    void setVolumeType(nsAudio::emBgmVolumeType step);
    void setRelativeVolume(nsAudio::emBgmType a, nsAudio::emBgmType b);
    float getRelativeVolume() const { return m_relative_volume; }
    // Makes play, resume and update return at once. A tune already sounding is not stopped, but is
    // no longer refilled or faded.
    void setNoPlayStream(bool on) { m_no_play = on; }

    void setListenerPos(float x, float y, float z);
    void setListenerOri(float x, float y, float z);
    void resetListener();

    void addCache(nsAudio::emBgmType tune);
    void freeCache(nsAudio::emBgmType tune);
    void freeAllCache();

    std::string getFileNameFromBgmType(nsAudio::emBgmType tune) const;
    // During a cross-fade this names the outgoing tune, since m_current moves only when both
    // halves are done.
    nsAudio::emBgmType getPlayingStreamType() const { return m_streams[m_current].getBgmType(); }
    nsAudio::emBgmType getNextStreamType() const { return m_streams[1 - m_current].getBgmType(); }

    int getCurrentIndex() const { return m_current; }
    bool isSeamlessPending() const { return m_seamless_pending; }
    bool isCrossFading() const { return m_cross_fading; }
    float getFadeInLevel() const { return m_fade_in; }
    float getFadeOutLevel() const { return m_fade_out; }
    float getFadeInStep() const { return m_fade_in_step; }
    float getFadeOutStep() const { return m_fade_out_step; }
    // The index is not checked; it must be 0 or 1.
    clAudioStereoStream& getStream(int index) { return m_streams[index]; }

private:
    // Picks which of m_volume, m_fade_in and m_fade_out applyVolume_ uses as its level.
    enum enLevel { LEVEL_VOLUME = 0, LEVEL_FADE_IN = 1, LEVEL_FADE_OUT = 2 };

    void applyVolume_(int stream, enLevel which);
    void applyVolumeToBoth_();
    void switchSeamless_();
    void stepCrossFade_();
    void stepFade_();
    void purgeCache_();
    void freeAllCacheBlocks_();
    bool isCurrentPlaying_() const;

    bool m_no_play = false;
    bool m_seamless_pending = false;
    bool m_cross_fading = false;
    int m_current = 0;
    // Both volumes start at 0 and the one in force multiplies the gain, so music is silent until
    // one is set.
    float m_master_volume = 0.0f;
    float m_attract_volume = 0.0f;
    nsAudio::emVolumeType m_volume_type = nsAudio::VOLUME_TYPE_MASTER;
    float m_level_steps[nsAudio::BGM_VOLUME_TYPE_COUNT] = {0.0f, 0.33f, 0.66f, 1.0f};
    int m_level_step = 2;
    float m_relative_volume = 1.0f;
    float m_volume = 1.0f;
    // Fade levels run between 0 and m_volume, not between 0 and 1.
    float m_fade_in = 1.0f;
    float m_fade_out = 1.0f;
    // Change per update; 0 means that this half of the fade is not running.
    float m_fade_in_step = 0.0f;
    float m_fade_out_step = 0.0f;
    float m_listener_position[3] = {};
    // Has no direction until setListenerOri or resetListener gives it one.
    float m_listener_facing[3] = {};
    clAudioStereoStream m_streams[STREAM_COUNT];
};
