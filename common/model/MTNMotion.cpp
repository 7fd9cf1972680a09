/*
 * Validates a motion file once, from its root down to the key arrays, and then reads the same
 * buffer in place. The check follows file offsets through the name and node pairs, the nodes and
 * their channel records, and the first failure rejects the whole file. The accessors do not test
 * offsets against the file size again, so they depend on that check having passed and on the
 * buffer staying alive.
 */
#include "common/model/MTNMotion.h"

#include "common/model/FileBounds.h"

namespace {

constexpr std::uint32_t CHANNELS_FIELD = 36;

// A channel record: at least one key of at least one value, all keys in the file.
bool CheckKeyData(const clFileBounds& file, std::uint32_t keyData)
{
    if (!file.record(keyData, MTNKeyData::SIZE)) {
        return false;
    }
    const std::int32_t values = file.i32(keyData);
    const std::int32_t keys = file.i32(keyData + 4);
    if (values < 1 || keys < 1) {
        return false;
    }
    // A key is one frame plus its values: 10 keys of 1 value make 20 floats, or 80 bytes. Two
    // 31-bit counts cannot overflow the 64-bit product, and the size test below keeps floats * 4
    // from wrapping.
    const std::uint64_t floats = std::uint64_t(keys) * (1 + std::uint64_t(values));
    return floats <= file.size() / 4 && file.record(file.u32(keyData + 8), floats * 4);
}

bool CheckNode(const clFileBounds& file, std::uint32_t node)
{
    if (!file.record(node, MTNNode::SIZE)) {
        return false;
    }
    for (int c = 0; c < MTNNode::CHANNELS; ++c) {
        const std::uint32_t keyData = file.u32(node + CHANNELS_FIELD + 4 * c);
        // Offset 0 marks a value without keys, which is valid; channel() returns nothing for it.
        if (keyData != 0 && !CheckKeyData(file, keyData)) {
            return false;
        }
    }
    return true;
}

// The node table is read only when its offset is non-zero; then both offsets of
// every pair must be there.
bool CheckRoot(const clFileBounds& file, std::uint32_t root)
{
    if (!file.record(root, MTNRoot::SIZE)) {
        return false;
    }
    const std::int32_t count = file.i32(root + 12);
    const std::uint32_t pairs = file.u32(root + 16);
    if (pairs == 0) {
        return true;
    }
    // A negative count has to be refused before the cast, which would turn it into a huge unsigned
    // number.
    if (count < 0 || !file.record(pairs, std::uint64_t(count) * MTNNamedNode::SIZE)) {
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint64_t pair = pairs + std::uint64_t(i) * MTNNamedNode::SIZE;
        if (!file.string(file.u32(pair)) || !CheckNode(file, file.u32(pair + 4))) {
            return false;
        }
    }
    return true;
}

}  // namespace

float MTNKeyData::keyFloat_(int index, int element) const
{
    if (index < 0 || index >= keyCount()) {
        return 0.0f;
    }
    // With one value per key the stride is 2, so the value of key 3 is float 2 * 3 + 1 = 7, at
    // byte 28 of the key array.
    const std::int64_t stride = 1 + std::int64_t{valueCount()};
    return nsFileView::ReadF32(target_(8) + 4 * (stride * index + element));
}

std::optional<MTNKeyData> MTNNode::channel(int index) const
{
    if (index < 0 || index >= CHANNELS) {
        return std::nullopt;
    }
    const std::uint32_t keyData = u32_(CHANNELS_FIELD + 4 * static_cast<std::uint32_t>(index));
    if (keyData == 0) {
        return std::nullopt;
    }
    return clFileViewAccess::make<MTNKeyData>(base_(), keyData);
}

std::optional<MTNRoot> CheckMotionFile(const char* data, std::size_t size)
{
    const std::uint32_t root = nsFileView::HeaderRoot(data, size, nsFileView::MOTION_VERSION);
    if (root == 0 || !CheckRoot(clFileBounds(data, size), root)) {
        return std::nullopt;
    }
    return clFileViewAccess::make<MTNRoot>(data, root);
}
