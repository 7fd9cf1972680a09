#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/model/FileRecord.h"
#include "common/model/FileView.h"
#include "common/model/MDLTransform.h"

// The records of a motion file, read in place through views over a file accepted by
// CheckMotionFile.

// The keys that animate one value of a motion node, in ascending frame order. Each key
// is a frame number followed by valueCount values, of which only the first is used.
class MTNKeyData : public clFileRecord {
public:
    static constexpr std::uint32_t SIZE = 12;

    int valueCount() const { return i32_(0); }
    int keyCount() const { return i32_(4); }
    // Frame and first value of key `index`; 0 for an index outside the keys.
    float keyFrame(int index) const { return keyFloat_(index, 0); }
    float keyValue(int index) const { return keyFloat_(index, 1); }

private:
    friend class clFileViewAccess;
    using clFileRecord::clFileRecord;

    float keyFloat_(int index, int element) const;
};

class MTNNode : public clFileRecord {
public:
    static constexpr std::uint32_t SIZE = 72;
    static constexpr int CHANNELS = 9;

    // The node's constant values, in MDLTransform order.
    MDLTransform value() const { return MDLTransform::read(field_(0)); }
    // The keys that animate value `index` 0..8, or nothing when that value is constant.
    std::optional<MTNKeyData> channel(int index) const;

    bool operator==(const MTNNode& other) const { return offset() == other.offset(); }

private:
    friend class clFileViewAccess;
    using clFileRecord::clFileRecord;
};

// A {node name, node} pair of the motion's node table.
class MTNNamedNode : public clFileRecord {
public:
    static constexpr std::uint32_t SIZE = 8;

    const char* name() const { return target_(0); }
    MTNNode node() const { return clFileViewAccess::make<MTNNode>(base_(), u32_(4)); }

private:
    friend class clFileViewAccess;
    using clFileRecord::clFileRecord;
};

class MTNRoot : public clFileRecord {
public:
    static constexpr std::uint32_t SIZE = 20;

    float startFrame() const { return f32_(0); }
    float endFrame() const { return f32_(4); }
    // Frames per second.
    float frameRate() const { return f32_(8); }
    int nodeCount() const { return i32_(12); }
    // The node table; empty when its offset is 0, whatever nodeCount says.
    teRecordArray<MTNNamedNode> nodes() const
    {
        const std::int32_t count = nodeCount();
        return teRecordArray<MTNNamedNode>(base_(), u32_(16), count > 0 ? static_cast<std::uint32_t>(count) : 0);
    }

private:
    friend class clFileViewAccess;
    using clFileRecord::clFileRecord;
};

// Checks a whole motion file once, as it is set up: the header, the node table, every
// name terminated inside the file, every node and key record and key array inside it,
// and every channel with at least one key of at least one value. The root when the
// file passes, else nothing.
std::optional<MTNRoot> CheckMotionFile(const char* data, std::size_t size);
