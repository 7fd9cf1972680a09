/*
 * Plays music on two stereo streams: m_current indexes the one in charge, and 1 - m_current the
 * one prepared or fading in. Requests start, pause or stop streams and set up fades; update then
 * does the timed work in a fixed order: hand-over, listener, refill, one fade step, cache
 * clean-up. Gains go through applyVolume_, which multiplies a level by the volumes in force. The
 * cache slots and format records are global tables with two entries per tune, so a cached block
 * must outlive the streams that use it.
 */
#include "audio/clAudioStreamManage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/nsBgmData.h"

using nsAudio::l_bgm_format_data;
using nsAudio::l_cache;

namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

clAudioStreamManage::clAudioStreamManage()
{
    // The slots are global, so building a second manager would empty the cache of the first.
    // InitBGMFormatData then opens both files of each tune, which makes construction a
    // file-reading step.
    for (nsAudio::stBgmCache& slot : l_cache) {
        slot = nsAudio::stBgmCache();
    }
    nsAudio::InitBGMFormatData();
}

clAudioStreamManage::~clAudioStreamManage() { freeAllCacheBlocks_(); }

void clAudioStreamManage::initialize()
{
    for (clAudioStereoStream& stream : m_streams) {
        stream.create();
    }
}

void clAudioStreamManage::release()
{
    // The streams go first: one may still be using a cached block, and freeAllCacheBlocks_ frees
    // blocks without looking at their use counts.
    for (clAudioStereoStream& stream : m_streams) {
        stream.release();
    }
    freeAllCacheBlocks_();
}

void clAudioStreamManage::freeAllCacheBlocks_()
{
    for (nsAudio::stBgmCache& slot : l_cache) {
        // Assigning a new vector gives the memory back, where clear() would keep the capacity.
        slot.block = std::vector<uint8_t>();
        slot.freePending = false;
    }
}

bool clAudioStreamManage::isCurrentPlaying_() const { return m_streams[m_current].isPlaying(); }

// --- volumes -----------------------------------------------------------------------

void clAudioStreamManage::applyVolume_(int stream, enLevel which)
{
    if (stream < 0 || stream >= STREAM_COUNT) {
        return;
    }
    const float level = which == LEVEL_VOLUME ? m_volume : which == LEVEL_FADE_IN ? m_fade_in : m_fade_out;
    const float typeVolume = m_volume_type == nsAudio::VOLUME_TYPE_ATTRACT ? m_attract_volume : m_master_volume;
    // With m_volume 1.0, a master volume of 0.8, relative volume 1.0 and level step 2 (0.66), the
    // stream gets 1.0 * 0.8 * 1.0 * 0.66 = 0.528. The relative volume may exceed 1, and so may the
    // product.
    m_streams[stream].setVolume(level * typeVolume * m_relative_volume * m_level_steps[m_level_step]);
}

void clAudioStreamManage::applyVolumeToBoth_()
{
    // The idle stream is set too, so that a tune prepared on it comes in at the right gain.
    applyVolume_(0, LEVEL_VOLUME);
    applyVolume_(1, LEVEL_VOLUME);
}

void clAudioStreamManage::setVolume(float volume)
{
    m_volume = Clamp01(volume);
    applyVolumeToBoth_();
}

void clAudioStreamManage::setMasterVolumePer(float volume)
{
    m_master_volume = Clamp01(volume);
    m_volume_type = nsAudio::VOLUME_TYPE_MASTER;
    applyVolumeToBoth_();
}

void clAudioStreamManage::setAttractVolumePer(float volume)
{
    m_attract_volume = Clamp01(volume);
    m_volume_type = nsAudio::VOLUME_TYPE_ATTRACT;
    applyVolumeToBoth_();
}

void clAudioStreamManage::switchVolumeType(nsAudio::emVolumeType type)
{
    if (type == nsAudio::VOLUME_TYPE_MASTER || type == nsAudio::VOLUME_TYPE_ATTRACT) {
        // Records the choice without touching the streams; the gain follows at the next
        // applyVolume_ call.
        m_volume_type = type;
    }
}

void clAudioStreamManage::setVolumeType(nsAudio::emBgmVolumeType step)
{
    // The step indexes m_level_steps, so a number outside it is dropped and the previous step
    // stays in force.
    if (step < 0 || step >= nsAudio::BGM_VOLUME_TYPE_COUNT) {
        return;
    }
    m_level_step = step;
    applyVolumeToBoth_();
}

void clAudioStreamManage::setRelativeVolume(nsAudio::emBgmType a, nsAudio::emBgmType b)
{
    if (a > 14 || b > 14) {
        return;
    }
    // The table level is in decibels: 6.0 gives 10^(6/20), about 2.0, and 0 would give 1.0.
    // Streams take up the new factor at the next applyVolume_ call, such as the one play makes
    // before it starts a tune.
    m_relative_volume = a < 0 ? 1.0f : std::pow(10.0f, nsAudio::gs_BgmData[a].level / 20.0f);
}

// --- playing -------------------------------------------------------------------------

void clAudioStreamManage::play(nsAudio::emBgmType tune, nsAudio::emSndCtlType control)
{
    if (m_no_play) {
        return;
    }
    const clAudioStereoStream& current = m_streams[m_current];
    // Only SND_CTL_KEEP_PLAYING spares a tune that is already sounding; any other control stops it
    // and starts it again.
    if (control == nsAudio::SND_CTL_KEEP_PLAYING && tune == current.getBgmType() && current.isPlaying()) {
        return;
    }
    // Tested before stop(), so a request for BGM_NONE leaves the current music running.
    if (tune == nsAudio::BGM_NONE) {
        return;
    }
    stop();
    // stop() leaves the fade steps alone. Were they kept, update would go on fading and drag the
    // new tune along, so they are cleared and both gains put back to m_volume before the start.
    m_fade_in_step = 0.0f;
    m_fade_out_step = 0.0f;
    applyVolumeToBoth_();
    m_current = 0;
    m_streams[0].play(tune);
    m_seamless_pending = false;
}

void clAudioStreamManage::stop()
{
    for (clAudioStereoStream& stream : m_streams) {
        stream.stop();
    }
    m_current = 0;
    m_seamless_pending = false;
    m_cross_fading = false;
}

void clAudioStreamManage::pause() { m_streams[m_current].pause(); }

void clAudioStreamManage::resume()
{
    if (!m_no_play) {
        m_streams[m_current].play();
    }
}

void clAudioStreamManage::setLoop(bool on)
{
    for (clAudioStereoStream& stream : m_streams) {
        stream.setLoop(on);
    }
}

bool clAudioStreamManage::isPlaying() const { return isCurrentPlaying_(); }

int clAudioStreamManage::getProgress() const { return m_streams[m_current].getProgress(); }

int clAudioStreamManage::setNextBgm(nsAudio::emBgmType tune)
{
    if (tune == m_streams[0].getBgmType() || tune == m_streams[1].getBgmType()) {
        return 0;
    }
    clAudioStereoStream& other = m_streams[1 - m_current];
    // Starting and at once pausing leaves the tune ready near its beginning, for the first step of
    // a cross-fade to resume. The 1 returned below does not tell whether the file could be played.
    other.play(tune);
    other.pause();
    return 1;
}

void clAudioStreamManage::addSeamlessPlayList(nsAudio::emBgmType tune)
{
    clAudioStereoStream& current = m_streams[m_current];
    if (tune == current.getBgmType()) {
        return;
    }
    // The hand-over in update waits for the current stream to finish, which a looping one would
    // not do.
    current.setLoop(false);
    clAudioStereoStream& other = m_streams[1 - m_current];
    other.play(tune);
    other.pause();
    other.setLoop(true);
    m_seamless_pending = true;
}

// --- fades ---------------------------------------------------------------------------

void clAudioStreamManage::fadeOut(int updates)
{
    if (updates < 1 || !isCurrentPlaying_()) {
        return;
    }
    m_fade_out = m_volume;
    // A step is the volume divided by the number of updates: 1.0 over 4 updates falls by 0.25 each
    // time, and the fourth update stops the music.
    m_fade_out_step = m_volume / static_cast<float>(updates);
}

void clAudioStreamManage::fadeIn(int updates)
{
    if (updates < 1 || !isCurrentPlaying_()) {
        return;
    }
    m_fade_in = 0.0f;
    m_fade_in_step = m_volume / static_cast<float>(updates);
}

void clAudioStreamManage::fadeCross(int outUpdates, int inUpdates)
{
    if (outUpdates < 1 || inUpdates < 1) {
        return;
    }
    // Sets levels and steps only. The first step resumes the other stream, so a tune should
    // already be waiting there, as setNextBgm leaves it.
    m_cross_fading = true;
    m_fade_in = 0.0f;
    m_fade_out = m_volume;
    m_fade_out_step = m_volume / static_cast<float>(outUpdates);
    m_fade_in_step = m_volume / static_cast<float>(inUpdates);
}

void clAudioStreamManage::stepCrossFade_()
{
    const int other = 1 - m_current;
    // True on the first step, when both levels still hold exactly what fadeCross gave them; the
    // code below moves them in the same call, so the resume happens once.
    if (m_fade_out == m_volume && m_fade_in == 0.0f) {
        m_streams[other].play();
    }
    if (m_fade_out > 0.0f) {
        m_fade_out -= m_fade_out_step;
        if (m_fade_out <= 0.0f) {
            m_streams[m_current].stop();
            m_fade_out = 0.0f;
            m_fade_out_step = 0.0f;
            // The stopped stream gets its normal level back, or the next tune prepared on it would
            // start silent.
            applyVolume_(m_current, LEVEL_VOLUME);
        } else {
            applyVolume_(m_current, LEVEL_FADE_OUT);
        }
    }
    if (m_volume > m_fade_in) {
        m_fade_in += m_fade_in_step;
        if (m_fade_in >= m_volume) {
            m_fade_in = m_volume;
            m_fade_in_step = 0.0f;
            applyVolume_(other, LEVEL_VOLUME);
        } else {
            applyVolume_(other, LEVEL_FADE_IN);
        }
    }
    // The two halves may differ in length. With volume 1.0 and fadeCross(2, 4) the old tune stops
    // on the second call, the new one reaches 1.0 on the fourth, and only then does m_current
    // change.
    if (m_fade_in_step == 0.0f && m_fade_out_step == 0.0f) {
        m_current = other;
        m_cross_fading = false;
    }
}

// A fade-out in progress is stepped in preference to a fade-in; a fade-in advances as
// soon as no fade-out is running.
void clAudioStreamManage::stepFade_()
{
    if (m_fade_out_step != 0.0f && m_fade_out > 0.0f) {
        m_fade_out -= m_fade_out_step;
        if (m_fade_out <= 0.0f) {
            // stop() sets m_current to 0, so the level of 0 applied below goes to stream 0. play
            // restores it through applyVolumeToBoth_.
            stop();
            m_fade_out = 0.0f;
            m_fade_out_step = 0.0f;
        }
        applyVolume_(m_current, LEVEL_FADE_OUT);
    } else if (m_volume > m_fade_in) {
        m_fade_in += m_fade_in_step;
        if (m_fade_in >= m_volume) {
            m_fade_in = m_volume;
            m_fade_in_step = 0.0f;
        }
        applyVolume_(m_current, LEVEL_FADE_IN);
    }
}

// --- per-frame update ----------------------------------------------------------------

void clAudioStreamManage::switchSeamless_()
{
    m_streams[m_current].stop();
    m_current = 1 - m_current;
    // A result of 0 means nothing was resumed, and the chain ends here; after any other result the
    // flag stays set.
    if (m_streams[m_current].play() == 0) {
        m_seamless_pending = false;
    }
}

void clAudioStreamManage::update()
{
    if (m_no_play) {
        return;
    }
    // Must come before the reference below is taken, because the switch changes m_current.
    if (m_seamless_pending && m_streams[m_current].isFinished()) {
        switchSeamless_();
    }
    clAudioStereoStream& current = m_streams[m_current];
    current.setListenerData(m_listener_position[0], m_listener_position[1], m_listener_position[2],
                            m_listener_facing[0], m_listener_facing[1], m_listener_facing[2]);
    if (current.isFinished()) {
        current.stop();
    }
    current.update();
    // A step other than zero is what marks a fade as running.
    if (m_fade_in_step != 0.0f || m_fade_out_step != 0.0f) {
        if (m_cross_fading) {
            stepCrossFade_();
        } else {
            stepFade_();
        }
    }
    purgeCache_();
}

// --- listener ------------------------------------------------------------------------

void clAudioStreamManage::setListenerPos(float x, float y, float z)
{
    m_listener_position[0] = x;
    m_listener_position[1] = y;
    m_listener_position[2] = z;
}

void clAudioStreamManage::setListenerOri(float x, float y, float z)
{
    m_listener_facing[0] = x;
    m_listener_facing[1] = y;
    m_listener_facing[2] = z;
}

void clAudioStreamManage::resetListener()
{
    // The origin, looking along -z, is also OpenAL's own default for the listener. The values
    // reach the current stream at the next update.
    setListenerPos(0.0f, 0.0f, 0.0f);
    setListenerOri(0.0f, 0.0f, -1.0f);
}

// --- stream cache --------------------------------------------------------------------

void clAudioStreamManage::addCache(nsAudio::emBgmType tune)
{
    if (!nsAudio::IsBgmNumber(tune)) {
        return;
    }
    const char* paths[2] = {nsAudio::gs_BgmData[tune].leftFile, nsAudio::gs_BgmData[tune].rightFile};
    for (int side = 0; side < 2; ++side) {
        // Each tune owns two neighbouring entries, left then right: tune 3 uses 6 and 7.
        const int index = 2 * tune + side;
        const nsAudio::stBgmFormat& format = l_bgm_format_data[index];
        nsAudio::stBgmCache& slot = l_cache[index];
        // A size of 0 is what setBGMFormatData leaves for a file it could not use, so nothing is
        // read for it. A block already loaded is kept.
        if (!slot.block.empty() || format.size <= 0) {
            continue;
        }
        std::FILE* file = std::fopen(paths[side], "rb");
        if (file == nullptr) {
            continue;
        }
        slot.block.resize(static_cast<std::size_t>(format.size));
        // The block holds the samples alone, without the file header, so offset 0 in it matches
        // dataOffset in the file.
        const bool whole = std::fseek(file, static_cast<long>(format.dataOffset), SEEK_SET) == 0 &&
                           std::fread(slot.block.data(), 1, slot.block.size(), file) == slot.block.size();
        std::fclose(file);
        if (!whole) {
            // The side reads the file itself instead.
            slot.block = std::vector<uint8_t>();
        }
    }
}

void clAudioStreamManage::freeCache(nsAudio::emBgmType tune)
{
    if (!nsAudio::IsBgmNumber(tune)) {
        return;
    }
    nsAudio::stBgmCache& left = l_cache[2 * tune];
    nsAudio::stBgmCache& right = l_cache[2 * tune + 1];
    if (left.block.empty() || right.block.empty()) {
        return;
    }
    for (nsAudio::stBgmCache* slot : {&left, &right}) {
        // A count above zero means the block is still in use; it is only marked here, and
        // purgeCache_ frees it once the count has dropped.
        if (slot->count <= 0) {
            slot->block = std::vector<uint8_t>();
        } else {
            slot->freePending = true;
        }
    }
}

void clAudioStreamManage::freeAllCache()
{
    for (int tune = 0; tune < nsAudio::BGM_TYPE_MAX; ++tune) {
        freeCache(static_cast<nsAudio::emBgmType>(tune));
    }
}

void clAudioStreamManage::purgeCache_()
{
    for (nsAudio::stBgmCache& slot : l_cache) {
        if (!slot.block.empty() && slot.freePending && slot.count <= 0) {
            slot.block = std::vector<uint8_t>();
            slot.freePending = false;
        }
    }
}

std::string clAudioStreamManage::getFileNameFromBgmType(nsAudio::emBgmType tune) const
{
    // Answers with the left side's path only; the right one has to be taken from gs_BgmData.
    return nsAudio::IsBgmNumber(tune) ? nsAudio::gs_BgmData[tune].leftFile : "";
}
