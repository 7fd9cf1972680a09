#pragma once

#include <set>
#include <vector>

#include "audio/SndInterface.h"

// Installed as the sound interface's recorder for its lifetime: keeps every one-shot and
// music call in order and, for the time no audio facade exists, a playing state of its
// own for the one-shots (a sound plays from its request until it is stopped or `finish`
// ends it).
class SndCallRecorder final : public nsAudio::clSndRecorder {
public:
    using stSndCall = nsAudio::stSndCall;

    SndCallRecorder() { nsAudio::SNDSetRecorder(this); }
    ~SndCallRecorder() override { nsAudio::SNDSetRecorder(nullptr); }
    SndCallRecorder(const SndCallRecorder&) = delete;
    SndCallRecorder& operator=(const SndCallRecorder&) = delete;

    void record(const stSndCall& call) override;
    bool isPlaying(nsAudio::emOneshotType id) const override { return m_playing.count(id) != 0; }

    // A sound that is not looping comes to its end.
    void finish(int id) { m_playing.erase(static_cast<nsAudio::emOneshotType>(id)); }
    // Forgets the calls so far (the playing state stays).
    void clear() { m_calls.clear(); }

    const std::vector<stSndCall>& calls() const { return m_calls; }
    // The calls of one kind, or of one kind for one sound.
    std::vector<stSndCall> of(stSndCall::emKind kind) const;
    std::vector<stSndCall> of(stSndCall::emKind kind, int id) const;
    int count(stSndCall::emKind kind, int id) const { return static_cast<int>(of(kind, id).size()); }
    int plays(int id) const { return count(stSndCall::PLAY, id); }
    int stops(int id) const { return count(stSndCall::STOP, id); }
    // The sounds requested, in order.
    std::vector<int> played() const;
    // The last call of that kind for the sound; a call of kind and id with zero values
    // when there was none (`has` tells them apart).
    stSndCall last(stSndCall::emKind kind, int id) const;
    bool has(stSndCall::emKind kind, int id) const { return count(kind, id) > 0; }
    // The looping switch as the calls left it.
    bool isLooping(int id) const { return m_looping.count(id) != 0; }

private:
    std::vector<stSndCall> m_calls;
    std::set<nsAudio::emOneshotType> m_playing;
    std::set<int> m_looping;
};
