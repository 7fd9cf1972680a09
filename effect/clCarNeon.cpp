/*
 * Loads a neon model picked by the bike's colour and, at construction, pairs its three part
 * matrices with nodes of the bike by name. Each update copies the bike nodes' matrices into those
 * parts, places the whole model at the bike's posture and passes the same posture to the neon
 * manager's slot. Drawing uses the matrices the last update left, so update has to come first.
 */
#include "effect/clCarNeon.h"

#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "effect/clCarNeonManager.h"
#include "effect/clEffectManager.h"
#include "effect/stCarEffectorParam.h"
#include "race/clBikeModel.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr int FRONT = 1;
// The front part sits this much above the front fork.
constexpr float FRONT_RISE = 0.1f;

clCarNeonManager* NeonManager()
{
    clEffectManager* effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->m_neon.get() : nullptr;
}

// Owner kinds whose bikes take a projector slot without the human flag.
bool SlotWithoutHuman(int owner)
{
    return owner == stCarEffectorParam::OWNER_PLAYER || owner == stCarEffectorParam::OWNER_RIVAL ||
           owner == stCarEffectorParam::OWNER_SCENE;
}

}  // namespace

const char* const clCarNeon::FileName[KIND_NUM] = {"ef_neon_01.bin", "ef_neon_01p.bin", "ef_neon_01pp.bin"};
const char* const clCarNeon::NeonNodeName[PART_NUM] = {"ef_neon_body", "ef_neon_front", "ef_neon_rear"};
const char* const clCarNeon::BikeNodeName[PART_NUM] = {"pg_root", "pg_ffork", "pg_sarm"};

int clCarNeon::KindOf(int color)
{
    switch (color) {
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

// m_kind is declared before m_model and so is set before it picks the file name; swapping the two
// members would index FileName with an unset value.
clCarNeon::clCarNeon(const stCarEffectorParam& param)
    : m_param(&param),
      m_kind(KindOf(param.color)),
      m_model(std::make_unique<clDrawObject>(FileName[m_kind], false, false, false))
{
    const clDrawObject* bike = param.model != nullptr ? param.model->m_bike_object.get() : nullptr;
    for (int i = 0; i < PART_NUM; ++i) {
        m_neon_nodes[i] = m_model->getMatrix2(NeonNodeName[i]);
        m_bike_nodes[i] = bike != nullptr ? bike->getNamedNode2(BikeNodeName[i]) : nullptr;
    }
    clCarNeonManager* manager = NeonManager();
    // Colours 1 and 2 (kinds 0 and 1) can light the road; the others keep slot -1 and show the
    // model alone. The test stands before getListIndex because in a battle that call uses up a
    // slot.
    const bool lit = param.color == 1 || param.color == 2;
    if (manager != nullptr && lit && (SlotWithoutHuman(param.owner) || param.human != 0)) {
        m_slot = manager->getListIndex(param.owner);
    }
}

clCarNeon::clCarNeon() = default;

clCarNeon::~clCarNeon() = default;

// Needs m_param and its model to be non-null, which update checks before calling.
const clMatrix44f& clCarNeon::posture_() const
{
    const clBikeModel& bike = *m_param->model;
    return bike.getWipe() != 0 ? bike.getCrashMatrix() : bike.m_matrix;
}

void clCarNeon::update()
{
    if (m_param == nullptr || m_param->model == nullptr) {
        return;
    }
    const clMatrix44f& posture = posture_();
    for (int i = 0; i < PART_NUM; ++i) {
        if (m_bike_nodes[i] != nullptr && m_neon_nodes[i] != nullptr) {
            m_bike_nodes[i]->getModelMatrix(*m_neon_nodes[i]);
        }
    }
    // m[13] is the height in the part's matrix. The rise is added after the copy above, which
    // would overwrite it.
    if (m_neon_nodes[FRONT] != nullptr) {
        m_neon_nodes[FRONT]->m[13] += FRONT_RISE;
    }
    m_model->m_matrix = posture;
    clCarNeonManager* manager = NeonManager();
    // Called for a hidden or tumbling bike too: the slot keeps its last values, so it must be told
    // to go dark.
    if (manager != nullptr && m_slot >= 0) {
        manager->setNeonParam(m_slot, !m_wipe && m_visible, posture, m_kind);
    }
}

void clCarNeon::draw()
{
    if (!m_visible || !m_model) {
        return;
    }
    if (clEffectManager* effects = clEffectManager::getInstance()) {
        // Both glow entries point at this one copy, so it has to be filled before they are pushed.
        m_glow_matrix = m_model->m_matrix;
        effects->pushGlow(m_model.get(), &m_glow_matrix);
        effects->pushGlow(m_model.get(), &m_glow_matrix);
    }
    m_model->draw(true, true, 0.0f, 0.0f);
}
