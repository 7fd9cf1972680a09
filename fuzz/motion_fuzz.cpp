// Motion files: the whole-file check, every key read through the views of a file that
// passed it, and the motion baked for a node table holding the file's own node names.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/model/MTNMotion.h"
#include "common/model/clMotion.h"

namespace {

volatile float l_sink = 0.0f;
const char* const POOL_NAME = "fuzz.mtn";
// Baking allocates one value per frame and animated channel; a file claiming a longer
// range only measures the allocator.
constexpr float BAKED_FRAMES_CAP = 4096.0f;

std::vector<std::string> ReadMotion(const MTNRoot& root)
{
    std::vector<std::string> names;
    l_sink = l_sink + root.startFrame() + root.endFrame() + root.frameRate();
    for (const MTNNamedNode pair : root.nodes()) {
        names.emplace_back(pair.name());
        const MTNNode node = pair.node();
        l_sink = l_sink + node.value().value(0);
        for (int c = -1; c <= MTNNode::CHANNELS; ++c) {
            const std::optional<MTNKeyData> keys = node.channel(c);
            if (!keys) {
                continue;
            }
            for (int k = -1; k <= keys->keyCount(); ++k) {
                l_sink = l_sink + keys->keyFrame(k) + keys->keyValue(k) + static_cast<float>(keys->valueCount());
            }
        }
    }
    return names;
}

void Bake(const std::vector<std::string>& names, float frame)
{
    std::vector<clDrawNamedNode> table;
    for (const std::string& name : names) {
        table.push_back({name.c_str(), nullptr});
    }
    clDrawMotion motion(table, POOL_NAME, frame, 0.0f);
    MDLTransform transform;
    for (int step = 0; step < 8; ++step) {
        for (int i = -1; i <= static_cast<int>(table.size()); ++i) {
            motion.getTransform(i, transform);
        }
        motion.shiftFrameToEnd();
    }
    motion.setFrameToEnd();
    motion.setFrameByRate(1.5f);
    motion.shiftFrameByRate(-0.5f);
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        motion.getTransform(i, transform);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(float)) {
        return 0;
    }
    // The first four bytes are the frame the motion starts at; the file follows.
    float frame = 0.0f;
    std::memcpy(&frame, data, sizeof(frame));
    data += sizeof(frame);
    size -= sizeof(frame);

    auto file = std::make_unique<char[]>(size);
    if (size != 0) {
        std::memcpy(file.get(), data, size);
    }
    const std::optional<MTNRoot> root = CheckMotionFile(file.get(), size);
    if (!root) {
        return 0;
    }
    const std::vector<std::string> names = ReadMotion(*root);
    if (!(std::fabs(root->endFrame() - root->startFrame()) <= BAKED_FRAMES_CAP)) {
        return 0;
    }
    if (clMotion::load(POOL_NAME, file.get(), size)) {
        file.release();
        Bake(names, frame);
        clMotion::free(POOL_NAME);
    }
    return 0;
}
