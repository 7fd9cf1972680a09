#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "common/model/MDLTransform.h"
#include "common/model/clMotion.h"

struct clDrawNamedNode;

// One motion file bound by name to the motion-node table of an animated draw object.
// Every animated channel is baked into one value per whole frame when the motion is
// made; afterwards the motion keeps a current frame, set or stepped by its owner, and
// hands out each bound node's transform at that frame. Frames and intervals that
// callers give are rounded to tenths. A motion never wraps.
class clDrawMotion {
public:
    // The baked data of one bound node.
    struct stMotionData {
        // The node's constant values, in MDLTransform order.
        MDLTransform value;
        // No channel is animated.
        bool is_static = true;
        // One value per frame from the first frame to one past the last; empty for a
        // constant channel.
        std::array<std::vector<float>, 9> channel;
    };

    // A table entry and the file node bound to it.
    struct stBinding {
        int key;
        MTNNode node;
    };

    // The most values a motion bakes over all its bound channels (32 MiB of floats);
    // a motion asking for more binds nothing, like one whose frame range is too long.
    static constexpr uint64_t MAX_BAKED_VALUES = uint64_t{1} << 23;

    // Binds the motion file `name` (relative to "./data/motion/") to `table`, starting
    // at `frame`; an `interval` of 0 or less takes the file's frame rate over 60.
    clDrawMotion(const std::vector<clDrawNamedNode>& table, const char* name, float frame, float interval);
    ~clDrawMotion();
    clDrawMotion(const clDrawMotion&) = delete;
    clDrawMotion& operator=(const clDrawMotion&) = delete;

    // The transform of motion node `index` at the current frame; false, leaving `out`
    // alone, when the motion does not animate that node.
    bool getTransform(int index, MDLTransform& out) const;

    void setFrame(float frame);
    void setFrameToStart();
    void setFrameToEnd();
    void setFrameByRate(float rate);
    // Intervals of 0 or less are ignored.
    void setFrameInterval(float interval);
    // One interval towards `frame`, landing on it rather than passing it.
    void shiftFrame(float frame);
    void shiftFrameToStart();
    void shiftFrameToEnd();
    void shiftFrameByRate(float rate);

    std::unique_ptr<clMotion> m_motion;
    const MTNRoot* m_root = nullptr;
    float m_start = 0.0f;
    float m_end = 0.0f;
    float m_interval = 0.0f;
    float m_frame = 0.0f;
    int m_index = 0;
    float m_fraction = 0.0f;
    std::map<int, stMotionData> m_data;

private:
    float clamped_(float frame) const;
    void setCurrent_(float frame);
    void bake_(const std::vector<stBinding>& bindings);
};
