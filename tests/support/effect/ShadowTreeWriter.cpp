/*
 * Writes the models and textures for vehicle shadows and neon. Boxes standing on the ground serve
 * as shadow casters and, in another size, as neon strips. Round spots from AlphaPicture are
 * recoloured afterwards, black for the shadow and tinted per neon kind, with their alpha left as
 * painted.
 */
#include "tests/support/effect/ShadowTreeWriter.h"

#include <string>

#include "effect/clCarNeon.h"
#include "effect/clCarNeonManager.h"
#include "effect/clShadow.h"
#include "effect/clShadowPolyManager.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/effect/ScreenEffectTextureWriter.h"

namespace {

constexpr std::array<float, 3> NEON_STRIP_SIZE{2.0f, 0.4f, 12.0f};

ModelDesc NeonModel()
{
    ModelDesc model = StandingBoxModel(NEON_STRIP_SIZE);
    // Copied before the node list is cleared, as each part is made from it.
    ModelNodeDesc body = model.topNodes[0];
    body.id = clCarNeon::NeonNodeName[0];
    model.topNodes.clear();
    model.namedNodes.clear();
    for (int part = 0; part < clCarNeon::PART_NUM; ++part) {
        ModelNodeDesc node = body;
        node.id = clCarNeon::NeonNodeName[part];
        // Part 1 moves 12 forward and part 2 moves 12 back, one strip length each, so they meet
        // the unmoved strip end to end.
        node.transform.translate = {0.0f, 0.5f, NEON_STRIP_SIZE[2] * static_cast<float>(part == 1 ? 1 : part == 2 ? -1 : 0)};
        model.topNodes.push_back(node);
        model.namedNodes.push_back({node.id, node.id});
    }
    return model;
}

}  // namespace

ModelDesc StandingBoxModel(const std::array<float, 3>& size)
{
    ModelDesc model = BoxModel();
    ModelMeshDesc& mesh = model.topNodes[0].meshes[0];
    for (auto& p : mesh.positions) {
        // The +1 lifts the box onto the ground: y of -1 and 1 becomes 0 and the full height, while
        // x and z stay centred.
        p = {p[0] * size[0] * 0.5f, (p[1] + 1.0f) * size[1] * 0.5f, p[2] * size[2] * 0.5f};
    }
    mesh.sphereCenter = {0.0f, size[1] * 0.5f, 0.0f};
    // The sum of the sides is a generous bound: the neon strip gets 14.4 where its corners lie
    // about 6.1 from the centre.
    mesh.sphereRadius = size[0] + size[1] + size[2];
    model.topNodes[0].sphereCenter = mesh.sphereCenter;
    model.topNodes[0].sphereRadius = mesh.sphereRadius;
    return model;
}

void WriteShadowTree(const std::filesystem::path& root)
{
    const ModelDesc box = StandingBoxModel(SHADOW_BOX_SIZE);
    for (const char* name : clShadow::BikeShadowModel) {
        WriteModelFile(root, name, box);
    }
    stPicture blob = AlphaPicture([](float radius, float) { return 1.5f - 1.5f * radius; });
    // Four bytes per pixel; the first three turn black and the fourth, alpha, keeps the round
    // fade.
    for (std::size_t i = 0; i < blob.rgba.size(); i += 4) {
        blob.rgba[i] = blob.rgba[i + 1] = blob.rgba[i + 2] = 0;
    }
    for (const char* name : {clShadowPolyManager::BikeTexture, clShadowPolyManager::CarTexture}) {
        WriteSpriteDds(root.string(), std::string(clShadowPolyManager::TEXTURE_DIR) + name, blob);
    }
    const ModelDesc neon = NeonModel();
    // `kind` picks the model name, the colour and the texture name, so the three tables must list
    // the kinds in the same order.
    for (int kind = 0; kind < clCarNeon::KIND_NUM; ++kind) {
        WriteModelFile(root, clCarNeon::FileName[kind], neon);
        // Alpha is 0.45 halfway and reaches 0 at radius 0.8, which leaves a clear border inside
        // the picture's edge.
        stPicture spot = AlphaPicture([](float radius, float) { return 1.2f - 1.5f * radius; });
        for (std::size_t i = 0; i < spot.rgba.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                spot.rgba[i + c] = NEON_TREE_COLOR[static_cast<std::size_t>(kind)][c];
            }
        }
        WriteSpriteDds(root.string(), std::string("data/texture/") + nsManager::TextureName[kind], spot);
    }
}
