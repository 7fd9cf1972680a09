/*
 * Logs sound calls in order and derives from them which sounds are playing and which are set to
 * loop. The queries filter the log afresh and return copies, so clearing it empties their answers
 * but not the two state sets.
 */
#include "tests/support/audio/SndCallRecorder.h"

using nsAudio::stSndCall;

void SndCallRecorder::record(const stSndCall& call)
{
    m_calls.push_back(call);
    // A PLAY leaves the looping switch as it was, so looping may be set before or after the
    // request.
    if (call.kind == stSndCall::PLAY) {
        m_playing.insert(call.id);
    } else if (call.kind == stSndCall::STOP) {
        // A stop drops the looping switch too, whereas `finish` ends the playing state alone.
        m_playing.erase(call.id);
        m_looping.erase(call.id);
    } else if (call.kind == stSndCall::LOOPING) {
        if (call.on) {
            m_looping.insert(call.id);
        } else {
            m_looping.erase(call.id);
        }
    }
}

std::vector<stSndCall> SndCallRecorder::of(stSndCall::emKind kind) const
{
    std::vector<stSndCall> found;
    for (const stSndCall& call : m_calls) {
        if (call.kind == kind) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<stSndCall> SndCallRecorder::of(stSndCall::emKind kind, int id) const
{
    std::vector<stSndCall> found;
    for (const stSndCall& call : m_calls) {
        if (call.kind == kind && call.id == id) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<int> SndCallRecorder::played() const
{
    std::vector<int> ids;
    for (const stSndCall& call : of(stSndCall::PLAY)) {
        ids.push_back(call.id);
    }
    return ids;
}

stSndCall SndCallRecorder::last(stSndCall::emKind kind, int id) const
{
    const std::vector<stSndCall> found = of(kind, id);
    // The filter keeps call order, so the back element is the newest match.
    return found.empty() ? stSndCall{kind, static_cast<nsAudio::emOneshotType>(id)} : found.back();
}
