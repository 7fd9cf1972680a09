// Neon under-glow without a drawing: which projector slot a neon takes, what it stores
// there and what the slot projects.
#include "effect/clCarNeon.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/draw/clDrawObject.h"
#include "effect/clCarNeonManager.h"
#include "effect/clEffectManager.h"
#include "effect/stCarEffectorParam.h"
#include "race/clBikeModel.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/TempFolder.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

constexpr int FACTORY = 4;

// A working folder without neon models, a work space in the given mode and the scene's
// effect manager without a drawing.
class CarNeonTest : public testing::Test {
protected:
    // Each test calls this before manager(), because m_effects is null until then. The mode goes
    // into the work space first, so the effect manager is built under it; the tests then find 2
    // neon slots in a single race and 4 in a battle.
    void start(emGameModeID mode)
    {
        m_work_space->setGameMode(mode);
        testing::internal::CaptureStdout();
        m_effects = std::make_unique<clEffectManager>(FACTORY, false);
        testing::internal::GetCapturedStdout();
    }

    // The parameters stay in m_params for the whole test, so a neon may refer to them after this
    // returns. They are held by pointer because growing the vector would otherwise move the ones
    // already handed out.
    std::unique_ptr<clCarNeon> neon(int owner, int color, bool human = false)
    {
        m_params.push_back(std::make_unique<stCarEffectorParam>());
        stCarEffectorParam& p = *m_params.back();
        p.model = &m_model;
        p.owner = owner;
        p.bikeType = 2;
        p.color = color;
        p.human = human ? 1 : 0;
        testing::internal::CaptureStdout();
        auto made = std::make_unique<clCarNeon>(p);
        testing::internal::GetCapturedStdout();
        return made;
    }

    clCarNeonManager& manager() const { return *m_effects->m_neon; }

    // Members are destroyed in reverse order: the effect manager goes first and the working folder
    // last, after everything that was built in it.
    TempWorkDir m_work;
    std::unique_ptr<clWorkSpace> m_work_space = std::make_unique<clWorkSpace>();
    clBikeModel m_model;
    std::vector<std::unique_ptr<stCarEffectorParam>> m_params;
    std::unique_ptr<clEffectManager> m_effects;
};

TEST_F(CarNeonTest, InASingleRaceTheColourAndOwnerPickTheSlotAndOnlySlotsZeroAndOneLightTheRoad)
{
    start(GAME_MODE_SINGLE);
    EXPECT_EQ(manager().getNeonNum(), 2);
    struct stCase {
        int owner;
        int color;
        int slot;
        int kind;
        bool lit;
    };
    // In each row the kind is the colour minus one. The player gets slot 0 and the first rival
    // slot 1, while the player's colour 3 gets no slot at all.
    for (const stCase& c : {stCase{stCarEffectorParam::OWNER_PLAYER, 1, 0, 0, true},
                            stCase{stCarEffectorParam::OWNER_PLAYER, 2, 0, 1, true},
                            stCase{stCarEffectorParam::OWNER_PLAYER, 3, -1, 2, false},
                            stCase{stCarEffectorParam::OWNER_RIVAL, 2, 1, 1, true},
                            stCase{stCarEffectorParam::OWNER_RIVAL2, 2, -1, 1, false},
                            stCase{stCarEffectorParam::OWNER_RIVAL2, 2, 2, 1, false}}) {
        // A kind-2 rival takes a slot only as a linked battle's rider.
        const bool human = c.slot == 2;
        std::unique_ptr<clCarNeon> made = neon(c.owner, c.color, human);
        EXPECT_EQ(made->getSlot(), c.slot) << c.owner << " " << c.color;
        EXPECT_EQ(made->getKind(), c.kind) << c.owner << " " << c.color;
        made->update();
        // Only slot 1 is read back as itself. The rows without a slot and the slot 2 row read
        // projector 0, which must still be unlit.
        const int stored = c.slot == 1 ? 1 : 0;
        const clCarNeonManager::stProjector projector = manager().getProjector(stored);
        EXPECT_EQ(projector.direction[1] < 0.0f, c.lit) << c.owner << " " << c.color;
        if (c.lit) {
            EXPECT_EQ(projector.kind, c.kind);
        }
        // Without this the player's colour 3 row would read the light that the row before it left
        // in projector 0.
        manager().clear();
    }
}

TEST_F(CarNeonTest, InABattleTheSlotsGoInCreationOrderUntilTheyRunOut)
{
    start(GAME_MODE_BATTLE);
    EXPECT_EQ(manager().getNeonNum(), 4);
    std::vector<std::unique_ptr<clCarNeon>> neons;
    // The owner is the same for all five, so only the order of creation can tell the slots apart.
    // The vector keeps the earlier neons alive, so no slot can come free on the way to the fifth,
    // which gets -1.
    for (int expected : {0, 1, 2, 3, -1}) {
        neons.push_back(neon(stCarEffectorParam::OWNER_RIVAL2, 1, true));
        EXPECT_EQ(neons.back()->getSlot(), expected);
    }
}

TEST_F(CarNeonTest, AWipingOutBikeLeavesItsSlotUnlitAndNothingProjected)
{
    start(GAME_MODE_SINGLE);
    std::unique_ptr<clCarNeon> made = neon(stCarEffectorParam::OWNER_PLAYER, 1);
    made->update();
    // The slot must be lit first, or the unlit checks below would pass without the wipe-out having
    // done anything.
    ASSERT_LT(manager().getProjector(0).direction[1], 0.0f);
    made->setWipe(true);
    made->update();
    const clCarNeonManager::stProjector projector = manager().getProjector(0);
    for (float component : projector.direction) {
        EXPECT_EQ(component, clCarNeonManager::FAR_AWAY);
    }
    EXPECT_EQ(projector.matrix, clMatrix44f{});
    // The wipe-out is taken back so that the hidden state alone has to keep the projector empty.
    made->setWipe(false);
    made->setVisible(false);
    made->update();
    EXPECT_EQ(manager().getProjector(0).matrix, clMatrix44f{}) << "a hidden bike casts no neon either";
}

TEST_F(CarNeonTest, AnUprightBikeFacingZIsLitFromAboveLookingStraightDown)
{
    start(GAME_MODE_SINGLE);
    std::unique_ptr<clCarNeon> made = neon(stCarEffectorParam::OWNER_PLAYER, 1);
    made->update();
    EXPECT_EQ(made->getModel()->m_matrix, m_model.m_matrix) << "the neon model follows the bike";
    const clCarNeonManager::stProjector projector = manager().getProjector(0);
    const float eye[3] = {-0.7f, 11.0f, 7.0f};
    const float imageUp[3] = {0.0f, 0.0f, 1.0f};
    const float down[3] = {0.0f, -1.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(projector.eye[i], eye[i]) << i;
        EXPECT_FLOAT_EQ(projector.imageUp[i], imageUp[i]) << i;
        EXPECT_FLOAT_EQ(projector.direction[i], down[i]) << i;
    }
    // The point straight below the eye lands in the middle of the texture.
    const float* m = projector.matrix.m;
    // The matrix is stored by columns. The point below the eye has y = 0, so the column m[4] to
    // m[7] drops out of the sums. Dividing by w gives texture coordinates, where 0.5 is the
    // middle.
    const float w = m[3] * eye[0] + m[11] * eye[2] + m[15];
    EXPECT_NEAR((m[0] * eye[0] + m[8] * eye[2] + m[12]) / w, 0.5f, 1e-4f);
    EXPECT_NEAR((m[1] * eye[0] + m[9] * eye[2] + m[13]) / w, 0.5f, 1e-4f);
}

}  // namespace
