/*
 * Draws the traffic models through a real GL context and reads single pixels back to see where
 * they landed. The fixture's constructor writes the model files, SetUp() then prepares the GL
 * state and builds the manager, and each test binds a kind and variant, draws with one matrix per
 * car and unbinds. The bound slot is state that lasts from bind() to unbind(), and a refused
 * bind() must leave it alone. The pixel checks rely on the black clear made in SetUp().
 */
#include "seq/util/clDrawOtherCarManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/draw/clDrawManager.h"
#include "common/draw/clMeshVBO.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/system/clPerformanceMonitor.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// Elements 12 and 13 are the x and y translation of a column-major matrix; z stays 0, inside the
// view's depth range of -10 to 10.
clMatrix44f Translation(float x, float y)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

// The traffic models in a working folder that sees the program's shaders: a unit quad in
// every file but "ot_m1.bin", which is missing, and "ot_s1.bin", which is damaged; drawn
// in a flat view of 100 pixels a unit with the origin in the middle.
class OtherCarModelsTest : public GLTestContext {
protected:
    // The constructor runs before SetUp(), so the files are in the folder by the time the manager
    // is built.
    OtherCarModelsTest()
    {
        LinkProgramData(m_work.path());
        for (const char* name : {"ot_m.bin", "ot_m2.bin", "ot_l.bin", "ot_s.bin", "ot_t_00.bin"}) {
            WriteModelFile(m_work.path(), name, QuadModel());
        }
        // Forty bytes of 'x' give a file that exists but can't be read as a model, which is a
        // different failure from a file that is absent.
        WriteModelBytes(m_work.path(), "ot_s1.bin", std::vector<char>(40, 'x'));
    }
    void SetUp() override
    {
        GLTestContext::SetUp();
        mmCreateTextureControler();
        m_draw = std::make_unique<clDrawManager>();
        clMMVIEW::active = nullptr;
        glViewport(0, 0, 1360, 768);
        glClearColor(0, 0, 0, 1);
        glDisable(GL_LIGHTING);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        // 13.6 units across 1360 pixels and 7.68 across 768 give the same scale both ways, so a
        // quad keeps its shape and x = -2 lands on pixel column 680 - 200 = 480.
        glpackOrtho(-6.8, 6.8, -3.84, 3.84, -10.0, 10.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        // covered() takes every colour but black as drawn, so the picture must start out black.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_cars = std::make_unique<clDrawOtherCarManager>();
    }
    void TearDown() override
    {
        // The manager goes first, while the draw manager and the texture control set up before it
        // still exist.
        m_cars.reset();
        clMeshVBO::forcibly_cancel();
        glpackUseProgram(0);
        m_draw.reset();
        mmDestoryTextureControler();
    }
    // Turns units into a pixel and reads just that one: (2, 1) becomes 680 + 200 = 880 and 384 +
    // 100 = 484. Rounding keeps a product such as 199.99 from falling to the pixel beside it.
    static bool covered(float x, float y)
    {
        unsigned char pixel[3] = {};
        glReadPixels(680 + static_cast<int>(std::lround(x * 100.0f)), 384 + static_cast<int>(std::lround(y * 100.0f)),
                     1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        return pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
    }

    TempWorkDir m_work;
    clPerformanceMonitor m_monitor;
    std::unique_ptr<clDrawManager> m_draw;
    std::unique_ptr<clDrawOtherCarManager> m_cars;
};

TEST_F(OtherCarModelsTest, TheBoundModelIsDrawnOncePerCarUntilItIsUnbound)
{
    EXPECT_EQ(m_cars->getKind(), -1);
    ASSERT_TRUE(m_cars->bind(1, 2));
    EXPECT_EQ(m_cars->getKind(), 1);
    EXPECT_EQ(m_cars->getVariant(), 2);
    m_cars->draw(Translation(-2.0f, 0.0f));
    m_cars->draw(Translation(2.0f, 1.0f));
    m_cars->unbind();
    EXPECT_EQ(m_cars->getKind(), -1);
    EXPECT_EQ(m_cars->getVariant(), -1);
    // With nothing bound, draw() has to return without drawing, so a place that neither car
    // touched is used here.
    m_cars->draw(Translation(0.0f, -2.0f));
    EXPECT_TRUE(covered(-2.0f, 0.0f));
    EXPECT_TRUE(covered(2.0f, 1.0f));
    EXPECT_FALSE(covered(0.0f, -2.0f)) << "nothing is drawn once unbound";
    // The origin stays black, which shows that each car was drawn at its own matrix and not at the
    // model's own position.
    EXPECT_FALSE(covered(0.0f, 0.0f));
}

// Kinds and variants outside the table, negative ones among them, and models that did
// not load are refused, and the bound model stays.
TEST_F(OtherCarModelsTest, ARefusedBindKeepsTheBoundModel)
{
    ASSERT_TRUE(m_cars->bind(3, 1));
    struct Case {
        int kind;
        int variant;
        const char* why;
    };
    // The first four cases fail on their indices; the last two are inside the table but have no
    // loaded model behind them.
    for (const Case& c : {Case{4, 0, "kind above 3"}, Case{0, 3, "variant above 2"}, Case{-1, 0, "negative kind"},
                          Case{0, -1, "negative variant"}, Case{0, 1, "missing file"}, Case{2, 1, "damaged file"}}) {
        EXPECT_FALSE(m_cars->bind(c.kind, c.variant)) << c.why;
        EXPECT_EQ(m_cars->getKind(), 3) << c.why;
        EXPECT_EQ(m_cars->getVariant(), 1) << c.why;
    }
    m_cars->draw(Translation(0.0f, 0.0f));
    m_cars->unbind();
    EXPECT_TRUE(covered(0.0f, 0.0f)) << "the kept model still draws";
}

TEST_F(OtherCarModelsTest, EveryLoadedSlotBindsAndAFailedOneNever)
{
    for (int kind = 0; kind < clDrawOtherCarManager::KIND_NUM; ++kind) {
        for (int variant = 0; variant < clDrawOtherCarManager::VARIANT_NUM; ++variant) {
            // Of the twelve slots, 0/1 has no file and 2/1 a damaged one, so ten bind.
            const bool loaded = !(kind == 0 && variant == 1) && !(kind == 2 && variant == 1);
            EXPECT_EQ(m_cars->bind(kind, variant), loaded) << kind << "/" << variant;
            // Unbinding after each try keeps a slot's result from resting on the one before; after
            // a refused bind it runs with nothing bound.
            m_cars->unbind();
        }
    }
}

}  // namespace
