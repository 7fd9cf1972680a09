#include "common/draw/clDrawMotion.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/draw/clDrawObject.h"

namespace {

// The longest frame range a motion bakes; a file claiming more is not used.
constexpr float MAX_BAKED_FRAMES = 1048576.0f;

// Frames and intervals that callers give move in tenths, so stepping never drifts.
float RoundTenth(float x) { return std::trunc(x * 10.0f + 0.5f) / 10.0f; }

// A file whose frames and rate cannot be baked or stepped binds nothing.
bool UsableTiming(const MTNRoot& root)
{
    const float start = root.startFrame();
    const float end = root.endFrame();
    return std::isfinite(start) && std::isfinite(end) && std::isfinite(root.frameRate()) && end >= start &&
           end - start <= MAX_BAKED_FRAMES;
}

// The channel's value at every whole frame from `start` to one past `end`: the first
// key's value before it, the last key's after it, and linear between neighbouring keys.
// Only the first value of a key is used.
std::vector<float> CreateMotion(const MTNKeyData& keys, float start, float end)
{
    std::vector<float> values(static_cast<std::size_t>(std::trunc(end - start)) + 2);
    const int last = keys.keyCount() - 1;
    // Frames only grow, so the key reached for one frame is where the next one's
    // search starts.
    int i = 0;
    for (std::size_t n = 0; n < values.size(); ++n) {
        const float f = start + static_cast<float>(n);
        if (!(f <= end + 1.0f)) {
            break;
        }
        if (f < keys.keyFrame(0)) {
            values[n] = keys.keyValue(0);
            continue;
        }
        while (i < last && !(keys.keyFrame(i + 1) > f)) {
            ++i;
        }
        if (i == last) {
            values[n] = keys.keyValue(i);
            continue;
        }
        const float t0 = keys.keyFrame(i);
        const float k0 = keys.keyValue(i);
        values[n] = k0 + (f - t0) / (keys.keyFrame(i + 1) - t0) * (keys.keyValue(i + 1) - k0);
    }
    return values;
}

bool SameName(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

// Every entry of the table with the file node it takes: the first node of its name.
std::vector<clDrawMotion::stBinding> Bind(const std::vector<clDrawNamedNode>& table, const MTNRoot& root)
{
    std::vector<clDrawMotion::stBinding> bindings;
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (const MTNNamedNode pair : root.nodes()) {
            if (SameName(table[i].name, pair.name())) {
                bindings.push_back({static_cast<int>(i), pair.node()});
                break;
            }
        }
    }
    return bindings;
}

// How many values baking the bindings takes: every animated channel of every bound
// entry holds one value per frame. Entries may share one node, and nodes one key record,
// so a small file can ask for much.
uint64_t BakedValues(const std::vector<clDrawMotion::stBinding>& bindings, const MTNRoot& root)
{
    const auto perChannel = static_cast<uint64_t>(std::trunc(root.endFrame() - root.startFrame())) + 2;
    uint64_t total = 0;
    for (const auto& binding : bindings) {
        for (int c = 0; c < MTNNode::CHANNELS; ++c) {
            if (binding.node.channel(c)) {
                total += perChannel;
            }
        }
    }
    return total;
}

}  // namespace

clDrawMotion::clDrawMotion(const std::vector<clDrawNamedNode>& table, const char* name, float frame, float interval)
    : m_motion(std::make_unique<clMotion>(name))
{
    const MTNRoot* root = m_motion->getRoot();
    if (root == nullptr || !UsableTiming(*root)) {
        return;
    }
    const std::vector<stBinding> bindings = Bind(table, *root);
    if (BakedValues(bindings, *root) > MAX_BAKED_VALUES) {
        return;
    }
    m_root = root;
    m_start = root->startFrame();
    m_end = root->endFrame();
    m_interval = interval > 0.0f ? RoundTenth(interval) : RoundTenth(root->frameRate() / 60.0f);
    setFrame(frame);
    bake_(bindings);
}

clDrawMotion::~clDrawMotion() = default;

void clDrawMotion::bake_(const std::vector<stBinding>& bindings)
{
    for (const auto& [key, node] : bindings) {
        stMotionData data;
        data.value = node.value();
        for (int c = 0; c < MTNNode::CHANNELS; ++c) {
            if (const std::optional<MTNKeyData> keys = node.channel(c)) {
                data.channel[static_cast<std::size_t>(c)] = CreateMotion(*keys, m_start, m_end);
                data.is_static = false;
            }
        }
        m_data.emplace(key, std::move(data));
    }
}

bool clDrawMotion::getTransform(int index, MDLTransform& out) const
{
    const auto found = m_data.find(index);
    if (found == m_data.end()) {
        return false;
    }
    const stMotionData& data = found->second;
    out = data.value;
    if (data.is_static) {
        return true;
    }
    const auto at = static_cast<std::size_t>(m_index);
    for (int c = 0; c < MTNNode::CHANNELS; ++c) {
        const std::vector<float>& baked = data.channel[static_cast<std::size_t>(c)];
        if (!baked.empty()) {
            out.value(c) = baked[at] + (baked[at + 1] - baked[at]) * m_fraction;
        }
    }
    return true;
}

float clDrawMotion::clamped_(float frame) const
{
    const float v = RoundTenth(frame);
    return m_start > v ? m_start : v > m_end ? m_end : v;
}

// The whole frames are kept within the baked range, so that a frame stepped outside it
// (an interval taken from a negative file rate) reads the nearest baked values.
void clDrawMotion::setCurrent_(float frame)
{
    m_frame = frame;
    const float last = std::trunc(m_end - m_start);
    float whole = std::trunc(m_frame - m_start);
    if (!(whole >= 0.0f)) {
        whole = 0.0f;
    }
    m_index = static_cast<int>(std::min(whole, last));
    m_fraction = m_frame - std::trunc(m_frame);
}

void clDrawMotion::setFrame(float frame) { setCurrent_(clamped_(frame)); }
void clDrawMotion::setFrameToStart() { setCurrent_(m_start); }
void clDrawMotion::setFrameToEnd() { setCurrent_(m_end); }
void clDrawMotion::setFrameByRate(float rate) { setFrame(m_start + (m_end - m_start) * rate); }

void clDrawMotion::setFrameInterval(float interval)
{
    if (interval > 0.0f) {
        m_interval = RoundTenth(interval);
    }
}

void clDrawMotion::shiftFrame(float frame)
{
    const float target = clamped_(frame);
    float next = m_frame;
    if (target > m_frame) {
        next = std::min(m_frame + m_interval, target);
    } else if (target < m_frame) {
        next = std::max(m_frame - m_interval, target);
    }
    setCurrent_(next);
}

void clDrawMotion::shiftFrameToStart() { shiftFrame(m_start); }
void clDrawMotion::shiftFrameToEnd() { shiftFrame(m_end); }
void clDrawMotion::shiftFrameByRate(float rate) { shiftFrame(m_start + (m_end - m_start) * rate); }
