#include "tests/support/effect/DriftModelWriter.h"

#include <string>

#include "effect/clDriftBackFire.h"
#include "effect/clDriftBackFireEnemy.h"
#include "effect/clDriftFireRoad.h"
#include "effect/clDriftShield.h"
#include "effect/clSlipStreamEffManager.h"
#include "tests/support/effect/SparkModelWriter.h"

namespace {

ModelNodeDesc NamedNode(const std::string& id, float x, float y, float z)
{
    ModelNodeDesc node;
    node.id = id;
    node.transform.translate = {x, y, z};
    return node;
}

// The spark fixture's additive quad in the fire's colour, its node animated by name. The
// effects draw it with their own shader, which colours it by its texture: the texture is
// the fire's colour too.
ModelDesc FireModel(const std::filesystem::path& root)
{
    ModelDesc model = SparkFixtureModel();
    model.materials[0].diffuse = DRIFT_FIRE_COLOR;
    model.materials[0].ambient = DRIFT_FIRE_COLOR;
    // The pair must use the name FireMotion gives its node, "quad", or the motion has no node to
    // move.
    model.motionNodes = {{"quad", "quad"}};
    PaintModel(root, model, DRIFT_FIRE_TEXTURE, DRIFT_FIRE_TEXEL);
    return model;
}

// The quad grows to twice its size over the fire's frames.
MotionDesc FireMotion()
{
    MotionNodeDesc quad;
    quad.name = "quad";
    // Two keys on a single channel: 1 at frame 0 and 2 at frame 30, the same frame that endFrame
    // sets.
    quad.channels[6] = MotionChannelDesc{{{0.0f, {1.0f}}, {DRIFT_FIRE_FRAMES, {2.0f}}}};
    MotionDesc motion;
    motion.endFrame = DRIFT_FIRE_FRAMES;
    motion.nodes = {quad};
    return motion;
}

}  // namespace

ModelDesc DriftBikeModel()
{
    ModelDesc model = QuadModel();
    // The children hang under the quad's node, so their offsets are relative to it.
    model.topNodes[0].children = {NamedNode("pg_rtire", 0.0f, 0.0f, -1.0f), NamedNode("pg_root", 0.0f, 0.5f, 0.0f),
                                  NamedNode("ef_ch_muffler1", 0.5f, 0.3f, -1.0f),
                                  NamedNode("ef_ch_muffler2", -0.5f, 0.3f, -1.0f)};
    // This replaces the name list from QuadModel, and the loop adds one entry per child, such as
    // "bike.pg_rtire" for "pg_rtire".
    model.namedNodes = {{"bike.quad", "quad"}};
    for (const ModelNodeDesc& node : model.topNodes[0].children) {
        model.namedNodes.push_back({"bike." + node.id, node.id});
    }
    return model;
}

void WriteDriftModels(const std::filesystem::path& root)
{
    const ModelDesc fire = FireModel(root);
    for (const char* name : {clDrift::clFireRoad::MODEL_FILE, clDrift::clShield::SPARK_FILES[0],
                             clDrift::clShield::SPARK_FILES[1], nsBackFire::ModelName,
                             clDrift::clBackFireEnemy::GlowModelName, clSlipStreamEffManager::MODEL_FILE}) {
        WriteModelFile(root, name, fire);
    }
    for (const char* name : nsBackFire::ExstModelName) {
        WriteModelFile(root, name, fire);
    }
    // These two names get a model and a motion; the names in the loops above get a model alone.
    for (const char* name : {clDrift::clShield::FIRE_FILE, clDrift::clBackFireEnemy::FireModelName}) {
        WriteModelFile(root, name, fire);
        WriteMotionFile(root, name, FireMotion());
    }
}
