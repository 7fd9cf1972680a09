#include "race/clBikeModel.h"

#include <gtest/gtest.h>

#include "common/draw/clDrawObject.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/race/BikeModelWriter.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

clMatrix44f At(float x, float y)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

// In the flat view a bike placed at (x, -3) shows its body box around (x, -1) and its
// rider around (x, 0.5), the two boxes touching.
class BikeModelDrawTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        WriteBikeModelFiles(m_work.path(), 0, 1);
        m_model = std::make_unique<clBikeModel>(0, 1, false, false, 0, false, false);
        m_model->m_matrix = At(-3.0f, -3.0f);
        m_model->setRiderPosition();
    }
    void TearDown() override
    {
        m_model.reset();
        DrawTestScene::TearDown();
    }
    void draw()
    {
        setUpFlatView();
        m_model->draw(false);
    }
    // Below the rider's box, and above the bike's.
    static bool bikeAt(float x) { return covered(x, BASE_Y + BIKE_ROOT_Y - 0.5f); }
    static bool riderAt(float x) { return covered(x, BASE_Y + BIKE_ROOT_Y + BIKE_SEAT_Y + 0.3f); }
    static constexpr float BASE_Y = -3.0f;

    std::unique_ptr<clBikeModel> m_model;
};

TEST_F(BikeModelDrawTest, ThePlayersOwnBikeIsHiddenInTheRidersView)
{
    struct Case {
        bool player, view, drawn;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        m_model->setPlayerFlg(c.player);
        m_model->setViewMode(c.view);
        draw();
        EXPECT_EQ(bikeAt(-3.0f), c.drawn) << c.player << c.view;
        EXPECT_EQ(riderAt(-3.0f), c.drawn) << c.player << c.view;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BikeModelDrawTest, DuringACrashTheBikeTumblesApartFromTheRider)
{
    m_model->setWipe(true, {}, {});
    m_model->m_matrix = At(3.0f, -3.0f);
    draw();
    EXPECT_TRUE(bikeAt(-3.0f));
    EXPECT_FALSE(riderAt(-3.0f));
    EXPECT_TRUE(riderAt(3.0f));
    EXPECT_FALSE(bikeAt(3.0f));
    // The player's own crash stays visible in the rider's view.
    m_model->setPlayerFlg(true);
    m_model->setViewMode(false);
    m_model->setWipe(false, {}, {});
    draw();
    EXPECT_TRUE(riderAt(3.0f));
}

}  // namespace
