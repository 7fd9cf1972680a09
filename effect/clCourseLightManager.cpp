/*
 * Draws the current course's lamps as camera-facing sprites, batched by kind. Construction loads
 * the node models, gathers pointers to the matrices of the named nodes by kind, and then makes two
 * batches per used kind, one for the lamps and one for their trail twins. Each draw reads the
 * view, recomputes every lamp's matrix and fills both batches, but draws only the lamps. The kind
 * number indexes all the per-kind lists and tables, so their order must agree.
 */
#include "effect/clCourseLightManager.h"

#include <cmath>

#include "common/draw/clDrawObject.h"
#include "common/draw/clDrawPrimitiveVBO.h"
#include "common/gl/glpack.h"
#include "effect/clLightTailManager.h"
#include "effect/clLightTailPrimitiveVBO.h"
#include "race/clWorkSpace.h"

using nsSystem::nsMath::clMatrix44f;

// The two flags are `pullA` and `pullB`. A kind with 1, 0 is pulled toward the camera and lifted,
// one with 0, 1 is only pulled, and one with 0, 0 stays at its node.
const clCourseLightManager::stModelData clCourseLightManager::ModelData[KIND_MAX] = {
    {"ef_gaitou.bin", 1, 0},          {"ef_kokagaitou.bin", 1, 0},      {"ef_redlight.bin", 0, 0},
    {"ef_hm_gaitou01.bin", 0, 1},     {"ef_hm_gaitou02.bin", 0, 1},     {"ef_hm_gaitou03.bin", 0, 0},
    {"ef_hm_kouen.bin", 0, 1},        {"ef_hm_gaitou01_ki.bin", 0, 1},  {"ef_yodo_tuuro.bin", 0, 1},
    {"ef_den_light.bin", 0, 1},       {"ef_kj_light_green.bin", 0, 1},  {"ef_kj_light_red.bin", 0, 1},
    {"ef_kj_light_white.bin", 0, 1},  {"ef_kj_light_yellow.bin", 0, 1}, {"ef_road_red_light.bin", 0, 0},
    {"ef_wg_sa_gaitou_ki.bin", 0, 1}, {"ef_wg_sa_gaitou_ao.bin", 0, 1}, {"ef_wg_bui_red.bin", 0, 1},
    {"ef_wg_heri_red.bin", 0, 1},     {"ef_wg_kousoku_ki.bin", 0, 1},   {"ef_wg_loop_ki.bin", 0, 1},
};

// Columns left out of a row are 0, so the second course reserves 148 places for kind 0 and none
// for the rest. A list may still grow past its number.
const int clCourseLightManager::NullSizeList[clEffCourseType::NUM][KIND_MAX] = {
    {70, 100, 22},
    {148},
    {0, 0, 0, 95, 58, 27, 20, 253, 95, 136},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99, 0, 12, 24, 162, 88},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 361, 181, 79, 364, 98},
};

const clMatrix44f& clCourseLightManager::scale()
{
    static const clMatrix44f l_scale = [] {
        clMatrix44f m = clMatrix44f::identity();
        m.m[0] = m.m[5] = m.m[10] = TAIL_SCALE;
        return m;
    }();
    return l_scale;
}

clCourseLightManager::clCourseLightManager()
    : m_course(clWorkSpace::getCurrentCourse()),
      m_lamps(KIND_MAX),
      m_tails(KIND_MAX),
      m_tail_primitives(KIND_MAX, nullptr),
      m_instances(KIND_MAX),
      m_data(&LightData[m_course])
{
    m_tail_manager = clLightTailManager::ofScene();
    for (int kind = 0; kind < KIND_MAX; ++kind) {
        m_instances[static_cast<std::size_t>(kind)].reserve(static_cast<std::size_t>(NullSizeList[m_course][kind]));
    }
    m_models.reserve(static_cast<std::size_t>(m_data->modelCount));
    for (int i = 0; i < m_data->modelCount; ++i) {
        m_models.push_back(std::make_unique<clDrawObject>(m_data->models[i], false, false, false));
    }
    // The nodes must be found first, because `createKinds_` sizes each batch by the length of its
    // list.
    findNodes_();
    createKinds_();
}

clCourseLightManager::~clCourseLightManager()
{
    // The stored pointer is used only while it is still the scene's manager; otherwise it may
    // point to a deleted one. Withdrawal comes before the twin batches are freed, since the trail
    // primitives were made from them.
    if (m_tail_manager != nullptr && m_tail_manager == clLightTailManager::ofScene()) {
        for (const clLightTailPrimitiveVBO* tail : m_tail_primitives) {
            m_tail_manager->removeTail(tail);
        }
    }
    m_models.clear();
    for (int kind = 0; kind < KIND_MAX; ++kind) {
        m_tails[static_cast<std::size_t>(kind)].reset();
        m_lamps[static_cast<std::size_t>(kind)].reset();
    }
}

// The first model naming a node wins; a name no model has adds no lamp.
void clCourseLightManager::findNodes_()
{
    for (int row = 0; row < m_data->nodeCount; ++row) {
        const stLightNode& node = m_data->nodes[row];
        for (const std::unique_ptr<clDrawObject>& model : m_models) {
            if (const clMatrix44f* matrix = model->getMatrix2(node.name)) {
                // The position in this list becomes the lamp's instance index in both batches.
                m_instances[static_cast<std::size_t>(node.kind)].push_back(matrix);
                break;
            }
        }
    }
}

void clCourseLightManager::createKinds_()
{
    for (int kind = 0; kind < KIND_MAX; ++kind) {
        const auto k = static_cast<std::size_t>(kind);
        const int count = static_cast<int>(m_instances[k].size());
        // A kind without nodes keeps null batches, which `draw` tests for before using them.
        if (count == 0) {
            continue;
        }
        m_lamps[k] = std::make_unique<clDrawPrimitiveVBO>(ModelData[kind].file, count, false);
        m_tails[k] = std::make_unique<clDrawPrimitiveVBO>(ModelData[kind].file, count, false);
        if (m_tail_manager != nullptr) {
            m_tail_primitives[k] = m_tail_manager->createPrimitiveVBO(*m_tails[k]);
        }
    }
}

clCourseLightManager::stCamera clCourseLightManager::Camera(const clMatrix44f& view)
{
    stCamera camera{clMatrix44f::identity(), {0.0f, 0.0f, 0.0f}};
    // Copies the view's 3x3 part transposed, which for a pure rotation is its inverse. The
    // translation stays 0, so this matrix only turns a lamp.
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            camera.facing.m[col * 4 + row] = view.m[row * 4 + col];
        }
    }
    clMatrix44f inverse;
    // The inverse view's translation is the camera's position; a view that cannot be inverted
    // leaves the eye at the origin.
    if (view.inverse(&inverse)) {
        for (int i = 0; i < 3; ++i) {
            camera.eye[i] = inverse.m[12 + i];
        }
    }
    return camera;
}

clMatrix44f clCourseLightManager::LampMatrix(const clMatrix44f& node, const stModelData& model, const stCamera& camera)
{
    clMatrix44f pull = clMatrix44f::identity();
    if (model.pullA != 0 || model.pullB != 0) {
        float toward[3];
        float length = 0.0f;
        for (int i = 0; i < 3; ++i) {
            toward[i] = camera.eye[i] - node.m[12 + i];
            length += toward[i] * toward[i];
        }
        length = std::sqrt(length);
        for (int i = 0; i < 3; ++i) {
            // A fixed distance, not a share of the way: an eye 30 units off along x gives a pull
            // of (5, 0, 0), and `pullA` makes it (5, 2, 0). A length of 0 gives no pull instead of
            // a division by zero.
            pull.m[12 + i] = length > 0.0f ? PULL * toward[i] / length : 0.0f;
        }
        if (model.pullA != 0) {
            pull.m[13] += LIFT;
        }
    }
    return node * pull * camera.facing;
}

void clCourseLightManager::draw()
{
    clMatrix44f view;
    // The camera's view has to be on the model-view matrix before this call, because both the
    // facing and the eye are taken from it.
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    const stCamera camera = Camera(view);
    for (int kind = 0; kind < KIND_MAX; ++kind) {
        const auto k = static_cast<std::size_t>(kind);
        if (!m_lamps[k]) {
            continue;
        }
        const std::vector<const clMatrix44f*>& nodes = m_instances[k];
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const clMatrix44f lamp = LampMatrix(*nodes[i], ModelData[kind], camera);
            m_lamps[k]->setMatrix(static_cast<int>(i), lamp);
            // The twins only get their matrices here; the trail pass draws them, so they follow
            // the camera only as often as this method runs.
            m_tails[k]->setMatrix(static_cast<int>(i), lamp * scale());
        }
        m_lamps[k]->draw();
    }
}
