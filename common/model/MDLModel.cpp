/*
 * Resolves the model fields that need a range test or a followed offset, giving a neutral result
 * (0, nothing, -1 or null) when there is none.
 */
#include "common/model/MDLModel.h"

float MDLMesh::weight(int slot, int vertex) const
{
    const int vertices = vertexCount();
    if (slot < 0 || slot >= boneCount() || vertex < 0 || vertex >= vertices) {
        return 0.0f;
    }
    // With 100 vertices, slot 2 of vertex 5 is element 205; the product is taken in 64 bits so it
    // cannot overflow int.
    return weights()[static_cast<std::uint32_t>(std::int64_t{slot} * vertices + vertex)];
}

std::optional<stMaterialAnimation> MDLMaterial::animation() const
{
    const char* record = target_(156);
    if (record == nullptr) {
        return std::nullopt;
    }
    return stMaterialAnimation{nsFileView::ReadF32(record), nsFileView::ReadF32(record + 4),
                               nsFileView::ReadI32(record + 8), nsFileView::ReadF32(record + 12)};
}

int MDLMaterial::texture(int slot) const
{
    if (slot < 0 || slot >= TEXTURE_SLOTS) {
        return -1;
    }
    // Slot 5 reads bytes 178 and 179, the last of the 180-byte record.
    return nsFileView::Read<std::int16_t>(field_(168 + 2 * static_cast<std::uint32_t>(slot)));
}

const char* MDLRoot::textureName(std::int64_t index) const
{
    if (index < 0 || index >= textureCount()) {
        return nullptr;
    }
    // Non-null here: an index in range means a positive count, for which CheckModelFile demands a
    // table.
    const char* table = target_(12);
    const std::uint32_t name = nsFileView::ReadU32(table + 4 * index);
    return name != 0 ? base_() + name : nullptr;
}
