/*
 * Runs clEffectManager in a GL scene and checks its sector search, light passes, depth copies,
 * trail and fog compositing and glow lists. Cases look at it from outside: PassProbe records the
 * passes it reports, fakes log the calls they get, and pixels or depths are read back from the
 * frame buffers. The fog script and race configuration are read while a manager or fog is being
 * built, so a case writes them first. Cases share one GL context within a test, so state such as
 * the depth function or clear depth is put back after use.
 */
#include "effect/clEffectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "effect/EffectPassTrace.h"
#include "effect/clFog.h"
#include "effect/clGlowList.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/effect/FakeEffectManagers.h"
#include "tests/support/race/RaceConfigScriptWriter.h"

namespace {

using nsSystem::nsMath::clMatrix44f;
using namespace nsFakeCarEffects;

constexpr int HIGHWAY = 0;

// The manager's passes as words: "head <far>", "shadow <far>", "road <sector>",
// "restored <far>", "copy <target>", "composite <fog>".
class PassProbe {
public:
    PassProbe()
    {
        // The listener keeps this probe's address, so the probe has to stay where it is for as
        // long as passes can report to it.
        nsEffectPassTrace::SetListener([this](nsEffectPassTrace::enStep step, int a) {
            // The step is used directly as the index, so the words have to stand in the order of
            // the enStep values.
            static const char* const Words[] = {"head", "shadow", "road", "restored", "copy", "composite"};
            m_steps.push_back(std::string(Words[step]) + " " + std::to_string(a));
        });
    }
    // An empty listener takes the place of the one holding this address, so passes run after the
    // probe is gone don't write into a dead object.
    ~PassProbe() { nsEffectPassTrace::SetListener({}); }
    // A copy would record nothing, as the listener writes to the first probe, and its destructor
    // would still remove that listener.
    PassProbe(const PassProbe&) = delete;
    PassProbe& operator=(const PassProbe&) = delete;

    std::vector<std::string> m_steps;
};

std::vector<std::string> StepsOfWord(const std::vector<std::string>& steps, const std::string& word)
{
    std::vector<std::string> found;
    for (const std::string& s : steps) {
        // rfind from position 0 can match only at the very start, and the added blank keeps a word
        // from matching a longer one that begins with it.
        if (s.rfind(word + " ", 0) == 0) {
            found.push_back(s);
        }
    }
    return found;
}

// A scene with the graphic frame and the shader and render-target tables, in a working
// folder with the program's shaders; the effect script is written by the test.
class EffectManagerTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        // The base scene comes first because the frame stack and the console are set up on top of
        // it.
        DrawTestScene::SetUp();
        m_stack = std::make_unique<GraphicFrameStack>();
        clConsole::Init();
        // The light pass case reads the sector text back from this same console line, 5.
        clConsole::SetTarget(5);
    }
    void TearDown() override
    {
        // Torn down in the reverse order of SetUp, with the view first, while the scene it was
        // made in still exists.
        m_view.reset();
        clConsole::Quit();
        m_stack.reset();
        DrawTestScene::TearDown();
    }

    static void writeEffectScript(const std::string& text)
    {
        // An ofstream doesn't create missing folders, so without this the script would silently
        // not be written. The path is relative and lands in the test's working folder.
        std::filesystem::create_directories("data/lua/effect");
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before a manager or fog is built.
        std::ofstream(clFog::SCRIPT) << text;
    }

    // The race camera's view, active with its far clip at 80000, looking from (x, 0, z).
    void lookFrom(float x, float z)
    {
        m_view = std::make_unique<clMMVIEW>(0, 0, 1360, 768, 45.0f, 1.0f, 80000.0f);
        m_view->setupView();
        m_view->setFrustum();
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        // The world is moved by the negated position with no turn, so the camera looks along -z.
        // For lookFrom(-3000, 0) the matrix moves by +3000 in x.
        glpackTranslatef(-x, 0.0f, -z);
    }

    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clMMVIEW> m_view;
};

TEST_F(EffectManagerTest, TheSectorSearchStartsAtItsIndexAndWrapsAroundTheHighway)
{
    clEffectManager effects(HIGHWAY, false);
    struct stCase {
        float x;
        float z;
        int start;
        int sector;
    };
    // (-3000, 0) lies in sectors 0 and 1; a start of 7 or more wraps to its remainder.
    const stCase cases[] = {
        {-3000.0f, 0.0f, -1, 0}, {-3000.0f, 0.0f, 0, 0},          {-3000.0f, 0.0f, 1, 1},
        {-3000.0f, 0.0f, 7, 0},  {-3000.0f, 0.0f, 8, 1},          {-3000.0f, 0.0f, 15, 1},
        {0.0f, 6500.0f, -1, 6},  {-4141.356f, -628.25104f, 0, 0}, {9000.0f, 9000.0f, 3, -1},
    };
    // The first sector found from the start index wins: (-3000, 0) gives 0 from start 0 but 1 from
    // start 1, and 15 wraps to 15 - 14 = 1. A start of -1 works like 0 for this point, and a point
    // in no sector gives -1.
    for (const stCase& c : cases) {
        EXPECT_EQ(effects.getSector(c.x, 123.0f, c.z, c.start), c.sector) << c.x << " " << c.z << " from " << c.start;
    }
}

TEST_F(EffectManagerTest, AVehicleIsNearTheCurrentSectorTheNextOneAndWithTheFlagThePreviousOne)
{
    clEffectManager effects(HIGHWAY, false);
    EXPECT_TRUE(effects.checkDispSector(3, false)) << "no current sector yet";
    // Set directly, so the case needs neither a camera nor a light pass to find the sector.
    effects.m_sector = 6;
    struct stCase {
        int sector;
        bool withPrevious;
        bool near;
    };
    // Sector 6 is the last of seven, so the next one wraps to 0, while 5 counts only with the
    // flag. A vehicle whose own sector is -1 counts as near even though the current sector is
    // known.
    const stCase cases[] = {{6, false, true}, {0, false, true}, {5, false, false}, {5, true, true},
                            {4, true, false}, {1, true, false}, {-1, false, true}};
    for (const stCase& c : cases) {
        EXPECT_EQ(effects.checkDispSector(c.sector, c.withPrevious), c.near) << c.sector << " " << c.withPrevious;
    }
}

TEST_F(EffectManagerTest, TheManagerIsTheEffectServiceWhileItLivesAndHasFourNeonsOnlyInABattle)
{
    // The neon count is the game mode's when the manager was built.
    struct stCase {
        bool workSpace;
        emGameModeID mode;
        int neons;
    } cases[] = {{false, GAME_MODE_SINGLE, 2}, {true, GAME_MODE_SINGLE, 2}, {true, GAME_MODE_BATTLE, 4}};
    for (const stCase& c : cases) {
        // Declared outside the inner block, so the work space outlives the manager built in it.
        // Without one the manager falls back to two neons, as in a single race.
        std::unique_ptr<clWorkSpace> work = c.workSpace ? std::make_unique<clWorkSpace>() : nullptr;
        if (work) {
            work->setGameMode(c.mode);
        }
        {
            clEffectManager effects(HIGHWAY, false);
            EXPECT_EQ(clEffectManager::getInstance(), &effects);
            EXPECT_EQ(clEffectService::getInstance(), &effects);
            EXPECT_EQ(clEffectService::currentSector(), -1);
            EXPECT_EQ(effects.getNeonNum(), c.neons) << c.mode;
            EXPECT_EQ(effects.getHeadLightNum(), 4);
            EXPECT_EQ(effects.getShadowNum(), 3);
            if (work) {
                // The mode is switched under a living manager: one built in a battle has to keep
                // its 4 neons, and one built in a single race its 2.
                work->setGameMode(c.mode == GAME_MODE_BATTLE ? GAME_MODE_SINGLE : GAME_MODE_BATTLE);
                EXPECT_EQ(effects.getNeonNum(), c.neons) << c.mode;
            }
        }
        // The inner block has ended, so the manager's destructor must have cleared both instance
        // pointers.
        EXPECT_EQ(clEffectManager::getInstance(), nullptr);
        EXPECT_EQ(clEffectService::getInstance(), nullptr);
    }
}

// The light points light the first four lights of the group asked for, the current group
// kept; a group beyond the three is given no light.
TEST_F(EffectManagerTest, TheLightPointsLightTheGroupAskedForAndNoneBeyondTheThird)
{
    // setupLighting is not handed this object and has to find it by itself, so it must be alive
    // for every call below.
    clLightControl lights;
    clEffectManager effects(HIGHWAY, false);
    // Runs up to and including LIGHT_GROUP_MAX, one past the last real group, to cover the refused
    // value as well.
    for (int group = LIGHT_GROUP_0; group <= LIGHT_GROUP_MAX; ++group) {
        // Clears all switches first; otherwise the lights switched on in the round before would
        // still be on in their group.
        for (auto& row : lights.m_light_switch) {
            std::fill(std::begin(row), std::end(row), false);
        }
        lights.selectGroup(LIGHT_GROUP_1);
        effects.setupLighting(static_cast<enLightGroupID>(group), {0.0f, 0.0f, 0.0f});
        EXPECT_EQ(lights.m_group, LIGHT_GROUP_1) << group;
        for (int g = LIGHT_GROUP_0; g < LIGHT_GROUP_MAX; ++g) {
            for (int i = 0; i < LIGHT_MAX; ++i) {
                // In the last round no g equals group, so every switch is expected off.
                EXPECT_EQ(lights.m_light_switch[g][i], g == group && i < 4) << group << " " << g << " " << i;
            }
        }
    }
}

TEST_F(EffectManagerTest, TheLightPassesDrawTheCamerasSectorAndTheNextOneWithTheirFarClipsAndGiveTheClipBack)
{
    clEffectManager effects(HIGHWAY, true);
    PassProbe probe;
    lookFrom(-3000.0f, 0.0f);
    glDisable(GL_LIGHTING);
    effects.drawMap2ndPass();
    // The camera lies in sectors 0 and 1 and the search takes 0, so each pass draws 0 and its next
    // one, 1. Each far clip has to be set before the roads it applies to, and the old one comes
    // back only after both passes.
    const std::vector<std::string> expected = {"head 2000", "road 0", "road 1",        "shadow 1000",
                                               "road 0",    "road 1", "restored 80000"};
    EXPECT_EQ(probe.m_steps, expected);
    EXPECT_EQ(effects.getSector(), 0);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE) << "lighting off before stays off";
    float zFar = 0.0f;
    float zNear = 0.0f;
    // Asks the view itself, since the trace only tells what the pass reported.
    m_view->getClip(&zFar, &zNear);
    EXPECT_EQ(zFar, 80000.0f);
    EXPECT_EQ(zNear, 1.0f);
    const char* line = clConsole::GetLine(5);
    // Stops the test here, as the next line does arithmetic on the pointer.
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line + 58), "MAP SECTOR :0") << "from column 58";
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Outside every rectangle the sector stays and the whole road is drawn.
    probe.m_steps.clear();
    // No sector holds this point. The search result must not overwrite the sector 0 found before,
    // and each pass reports road -1, which stands for the undivided road.
    lookFrom(20000.0f, 20000.0f);
    // The first run had lighting off and this one has it on, so a pass that simply forced one
    // state would fail one of the two.
    glEnable(GL_LIGHTING);
    effects.drawMap2ndPass();
    EXPECT_EQ(StepsOfWord(probe.m_steps, "road"), (std::vector<std::string>{"road -1", "road -1"}));
    EXPECT_EQ(effects.getSector(), 0);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
}

TEST_F(EffectManagerTest, TheLightPassesHandTheHeadLightsShadowsAndNeonTheirShaderAndUnits)
{
    for (bool withShadows : {true, false}) {
        Log log;
        // The manager is never given this object and has to look it up. Declared first, it is also
        // destroyed after the manager that uses it.
        auto shadows = withShadows ? std::make_unique<FakeShadowManager>(&log) : nullptr;
        clEffectManager effects(HIGHWAY, true);
        auto heads = std::make_unique<FakeHeadLightManager>();
        // Moving the unique_ptr hands over ownership but leaves the object in place, so this
        // reference stays valid for as long as the manager keeps the fake.
        FakeHeadLightManager& lights = *heads;
        effects.m_head_lights = std::move(heads);
        effects.m_neon = std::make_unique<FakeNeonManager>(&log);
        // Drops whatever was logged while the objects were put together, so only the calls of the
        // pass are compared.
        log.clear();
        lookFrom(-3000.0f, 0.0f);
        effects.drawMap2ndPass();
        // The head lights keep a list of their own, so their order against the shadows and the
        // neon in the shared log is not checked here.
        EXPECT_EQ(lights.calls, (Log{"bindMap2nd shader 1", "setDrawMatrix identity road", "unbindMap2nd target"}));
        // Without the scene's shadows the pass goes on without them.
        Log expected = {"neon.bindMap3rd shader 2", "neon.unbindMap3rd"};
        if (withShadows) {
            // The shadows have to be bound before the neon, hence the insertion at the front.
            expected.insert(expected.begin(), "shadows.bindMap3rd shader 1");
        }
        EXPECT_EQ(log, expected) << withShadows;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(EffectManagerTest, WithoutRoadModelsTheLightPassesDrawNothingAndLeaveTheGLStateAlone)
{
    clEffectManager effects(HIGHWAY, false);
    PassProbe probe;
    lookFrom(-3000.0f, 0.0f);
    glEnable(GL_LIGHTING);
    // Unit 2 rather than the usual 0, so that a pass which ends by selecting unit 0 is noticed.
    glpackActiveTexture(GL_TEXTURE2);
    GLint before[3] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &before[0]);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &before[1]);
    glGetIntegerv(GL_CURRENT_PROGRAM, &before[2]);
    // The target's current set is compared too: a swap without any drawing would put an older
    // picture in use.
    const int set = effects.m_map_target->getCurrentSet();
    effects.drawMap2ndPass();
    GLint after[3] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &after[0]);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &after[1]);
    glGetIntegerv(GL_CURRENT_PROGRAM, &after[2]);
    // Done only after the state has been read, so that it can't hide a change, and before the
    // checks, so that later cases start from unit 0.
    glpackActiveTexture(GL_TEXTURE0);
    EXPECT_TRUE(probe.m_steps.empty());
    EXPECT_EQ(std::vector<GLint>(before, before + 3), std::vector<GLint>(after, after + 3));
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
    EXPECT_EQ(effects.m_map_target->getCurrentSet(), set);
    EXPECT_EQ(effects.getSector(), 0) << "the sector is still found";
}

// The bound target's depth cleared far, then `depth` (window depth) from the bottom left
// corner to (right, top) in clip units.
void DrawSceneDepth(float right, float top, float depth)
{
    // Covers the whole target, so everything outside the quad keeps the clear depth. That is far
    // only while glClearDepth is at 1.
    glClear(GL_DEPTH_BUFFER_BIT);
    // GL writes no depth while the depth test is off. The test is therefore enabled, and GL_ALWAYS
    // below lets the quad through whatever the buffer holds.
    glEnable(GL_DEPTH_TEST);
    glpackDepthFunc(GL_ALWAYS);
    glpackDepthMask(GL_TRUE);
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    GLSetRenderMatrix();
    // With identity matrices and the default depth range, window depth is (z + 1) / 2. A depth of
    // 0.25 needs z = -0.5, which maps back to 0.25.
    const float z = depth * 2.0f - 1.0f;
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, -1.0f, z);
    glVertex3f(right, -1.0f, z);
    glVertex3f(right, top, z);
    glVertex3f(-1.0f, top, z);
    glEnd();
}

TEST_F(EffectManagerTest, TheHalfDepthCopyHoldsTheSequenceBuffersDepthAndItsBuffersAlternate)
{
    clEffectManager effects(HIGHWAY, false);
    PassProbe probe;
    clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
    struct stCase {
        float depth;
    };
    const stCase cases[] = {{0.25f}, {0.75f}};
    int set = effects.m_half_depth->getCurrentSet();
    for (const stCase& c : cases) {
        sequence.bind();
        // Window depth c.depth over the left half.
        DrawSceneDepth(0.0f, 1.0f, c.depth);
        // Called while the sequence buffer is still bound, with the scene just drawn into it as
        // the source of the copy.
        effects.flipDepth();
        sequence.unbind();
        // Each copy has to go to the other set, so the index must differ from the one before; set
        // then moves on for the second round.
        EXPECT_NE(effects.m_half_depth->getCurrentSet(), set);
        set = effects.m_half_depth->getCurrentSet();
        effects.m_half_depth->bind();
        float left = 0.0f;
        float right = 0.0f;
        const int w = effects.m_half_depth->getWidth();
        const int h = effects.m_half_depth->getHeight();
        // Sampled at a quarter and three quarters of the width, well away from the quad's edge in
        // the middle.
        glReadPixels(w / 4, h / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &left);
        glReadPixels(w * 3 / 4, h / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &right);
        effects.m_half_depth->unbind();
        EXPECT_NEAR(left, c.depth, 0.01f);
        EXPECT_NEAR(right, 1.0f, 0.01f) << "the cleared depth";
    }
    EXPECT_EQ(probe.m_steps, (std::vector<std::string>{"copy 17", "copy 17"}));
    // DrawSceneDepth leaves GL_ALWAYS behind, which would switch off depth sorting for whatever is
    // drawn next.
    glpackDepthFunc(GL_LEQUAL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Both of a copy target's buffers first hold depth 0, nearer than anything the scene
// leaves, so a pixel the copy misses keeps it.
void FillBothBuffersNear(clFrameBufferObject& target)
{
    // Each swap moves on to the other buffer, so two rounds fill both and end on the one that was
    // current at the start.
    for (int i = 0; i < 2; ++i) {
        target.swap();
        target.bind();
        glClearDepth(0.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The clear depth is context state. Left at 0, it would make the clear in DrawSceneDepth
        // leave the near value instead of the far one.
        glClearDepth(1.0);
        target.unbind();
    }
}

std::vector<float> ReadDepth(clFrameBufferObject& target)
{
    // The cast comes before the multiplication, so the product is formed in size_t. Rows follow
    // each other from the bottom up, which puts pixel (x, y) at y * width + x.
    std::vector<float> depth(static_cast<std::size_t>(target.getWidth()) * target.getHeight());
    target.bind();
    glReadPixels(0, 0, target.getWidth(), target.getHeight(), GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    target.unbind();
    return depth;
}

TEST_F(EffectManagerTest, EachDepthCopyHoldsTheScenesDepthInEveryPixelUpToTheEdges)
{
    clEffectManager effects(HIGHWAY, false);
    clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
    struct stCase {
        const char* name;
        clFrameBufferObject* target;
        void (clEffectManager::*flip)();
    };
    // These pointers only borrow the targets, which belong to the manager, so they are good while
    // it lives and keeps them.
    const stCase cases[] = {{"half depth", effects.m_half_depth.get(), &clEffectManager::flipDepth},
                            {"map depth", effects.m_map_depth.get(), &clEffectManager::flipMapDepth}};
    for (const stCase& c : cases) {
        // A pixel the copy doesn't reach stays at 0, at least 0.5 away from both expected depths,
        // so it can't pass by chance.
        FillBothBuffersNear(*c.target);
        sequence.bind();
        // Window depth 0.5 over the bottom left quarter; the cleared far depth elsewhere.
        DrawSceneDepth(0.0f, 0.0f, 0.5f);
        (effects.*c.flip)();
        sequence.unbind();
        const std::vector<float> copy = ReadDepth(*c.target);
        const int w = c.target->getWidth();
        const int h = c.target->getHeight();
        std::size_t wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The quarter's border may be sampled either side of it.
                if (std::abs(2 * x + 1 - w) <= 2 || std::abs(2 * y + 1 - h) <= 2) {
                    // With a width of 8, columns 3 and 4 give -1 and 1 and are skipped, while 2
                    // and 5 give -3 and 3 and are compared.
                    continue;
                }
                const float expected = x < w / 2 && y < h / 2 ? 0.5f : 1.0f;
                // Bad pixels are counted and checked once per target, so a broken copy gives one
                // failure instead of one for each pixel.
                wrong += std::abs(copy[static_cast<std::size_t>(y) * w + x] - expected) > 0.01f ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0u) << c.name;
    }
    glpackDepthFunc(GL_LEQUAL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EffectManagerTest, TheTrailsAreCompositedThroughTheFogOnlyOnAFogCourse)
{
    struct stCase {
        const char* script;
        int composite;
    };
    const stCase cases[] = {{"function IsFogUse(c) return 0 end", 0}, {"function IsFogUse(c) return 1 end", 1}};
    for (const stCase& c : cases) {
        writeEffectScript(c.script);
        clEffectManager effects(HIGHWAY, false);
        PassProbe probe;
        effects.draw();
        // The whole list is compared, so draw may report the composite and nothing else.
        EXPECT_EQ(probe.m_steps, std::vector<std::string>{"composite " + std::to_string(c.composite)}) << c.script;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.script;
    }
}

GLuint OnePixel(unsigned char r, unsigned char g, unsigned char b)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glpackBindTexture(GL_TEXTURE_2D, texture);
    // A single texel gives the same colour wherever the texture is sampled, so one pixel read from
    // the picture is enough to judge it. The caller owns the texture and deletes it.
    const unsigned char texel[4] = {r, g, b, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glpackBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

TEST_F(EffectManagerTest, WithoutFogThePictureGainsBothLampTrailsAndTheBrakeTrail)
{
    writeEffectScript("function IsFogUse(c) return 0 end");
    // Each trail has a colour channel to itself, so the pixel read back shows which of the three
    // was added: 40 in red, 50 in green, 60 in blue.
    GLuint textures[3] = {OnePixel(40, 0, 0), OnePixel(0, 50, 0), OnePixel(0, 0, 60)};
    Log log;
    {
        // The block ends the manager and its fakes before the textures they use are deleted.
        clEffectManager effects(HIGHWAY, false);
        effects.m_light_tails = std::make_unique<FakeLightTailManager>(&log, textures[0], textures[1]);
        effects.m_brake_tails = std::make_unique<FakeBrakeTailManager>(&log, textures[2]);
        clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
        sequence.bind();
        // Starts from black, so the pixel holds nothing but what the trails add.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        effects.draw();
        unsigned char pixel[4] = {};
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        sequence.unbind();
        EXPECT_NEAR(pixel[0], 40, 1);
        EXPECT_NEAR(pixel[1], 50, 1);
        EXPECT_NEAR(pixel[2], 60, 1);
        EXPECT_EQ(log, (Log{"lightTails.drawTail", "brakeTails.drawTail"}));
        log.clear();
    }
    glDeleteTextures(3, textures);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The fog by each point's distance from the eye: nothing to see close by, rising with
// the distance, whole at the course's road clip (or, without one, at the default range)
// and beyond, the sky included. The picture is black; each band of the screen holds a
// wall at one distance.
TEST_F(EffectManagerTest, TheFogRisesWithTheDistanceFromTheEyeAndIsWholeAtTheCoursesRange)
{
    writeEffectScript("function IsFogUse(c) return 1 end\nfunction GetFogColor(c, i) return 0.5 end");
    struct stCase {
        float roadClip;
        float range;
    };
    // A road clip of 4000 becomes the fog range as it is; a clip of 0 counts as none and gives the
    // default range.
    for (const stCase& c : {stCase{4000.0f, 4000.0f}, stCase{0.0f, clFog::DEFAULT_RANGE}}) {
        stRaceConfigFixture config;
        config.mapClip[HIGHWAY] = c.roadClip;
        // The manager takes the range while it is built, so the configuration has to be in the
        // working folder by then.
        WriteRaceConfigScript(".", config);
        clEffectManager effects(HIGHWAY, false);
        EXPECT_EQ(effects.m_fog->getRange(), c.range);
        // With the trails gone, any brightness in the black picture comes from the fog. draw has
        // to cope with both being absent.
        effects.m_light_tails.reset();
        effects.m_brake_tails.reset();
        // The walls, nearest first; the last band is left to the sky.
        const std::vector<float> distances = {40.0f, 0.25f * c.range, 0.5f * c.range, c.range, 2.0f * c.range};
        // Five walls and the sky make six bands, each 1360 / 6 = 226 pixels wide.
        const int bands = static_cast<int>(distances.size()) + 1;
        const int width = 1360 / bands;
        m_view = std::make_unique<clMMVIEW>(0, 0, 1360, 768, 45.0f, 1.0f, 80000.0f);
        m_view->setupView();
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
        sequence.bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glpackDepthFunc(GL_LESS);
        glEnable(GL_SCISSOR_TEST);
        GLSetRenderMatrix();
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        for (std::size_t i = 0; i < distances.size(); ++i) {
            const float d = distances[i];
            // Every wall reaches 2d to each side at distance d, more than the view takes in, so
            // the scissor alone cuts it to its band. In the last band nothing is drawn and the
            // cleared depth stays.
            glScissor(static_cast<GLint>(i) * width, 0, width, 768);
            glBegin(GL_QUADS);
            glVertex3f(-2.0f * d, -2.0f * d, -d);
            glVertex3f(2.0f * d, -2.0f * d, -d);
            glVertex3f(2.0f * d, 2.0f * d, -d);
            glVertex3f(-2.0f * d, 2.0f * d, -d);
            glEnd();
        }
        // Has to be off before draw, or the composite would touch only the band of the last wall.
        glDisable(GL_SCISSOR_TEST);
        effects.draw();
        std::vector<int> fog;
        for (int band = 0; band < bands; ++band) {
            unsigned char pixel[3] = {};
            // Reads the middle of the band, where neighbouring walls can't mix in: band 0 is read
            // at x = 113.
            glReadPixels(band * width + width / 2, 384, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
            fog.push_back(pixel[0]);
        }
        sequence.unbind();
        EXPECT_LE(fog[0], 2) << "4 m from the eye, range " << c.range;
        EXPECT_LT(fog[1], fog[2]) << c.range;
        EXPECT_LT(fog[2], fog[3]) << c.range;
        // Bands 3, 4 and 5 are the wall at the range, the one at twice the range and the sky. The
        // fog colour of 0.5 is 127.5 of 255, hence 128 with some room.
        for (int band = 3; band < bands; ++band) {
            EXPECT_NEAR(fog[static_cast<std::size_t>(band)], 128, 2) << "band " << band << ", range " << c.range;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.range;
    }
}

TEST_F(EffectManagerTest, TheFogIsOnForAnyNonZeroAnswerAndTakesItsColourPerCourse)
{
    writeEffectScript(
        "function IsFogUse(c) if c == 1 then return 0.5 elseif c == 3 then return 2 end return 0 end\n"
        "function GetFogColor(c, i) return c + i / 10 end");
    struct stCase {
        int course;
        bool use;
    };
    // Course 1 answers 0.5, which would turn into 0 and switch the fog off if the answer were cut
    // to a whole number.
    const stCase cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const stCase& c : cases) {
        const clFog fog(c.course);
        EXPECT_EQ(fog.isUse(), c.use) << c.course;
        EXPECT_FLOAT_EQ(fog.getColor()[0], static_cast<float>(c.course));
        // The script returns course + i / 10 with i counted from 0, so course 3 gives 3.2 here. A
        // wrong course or channel would show, and so would clamping to 1.
        EXPECT_FLOAT_EQ(fog.getColor()[2], static_cast<float>(c.course) + 0.2f);
    }
}

TEST_F(EffectManagerTest, AFogScriptThatFailsLeavesTheFogOffAndBlackAndSaysSo)
{
    // The text behind the function is a syntax error, so Lua rejects the whole script and the
    // IsFogUse that would answer 1 never comes into being.
    writeEffectScript("function IsFogUse(c) return 1 end this is not lua");
    // Captures only while the fog is built, which is when the script is loaded and the message
    // printed.
    testing::internal::CaptureStdout();
    const clFog fog(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string("clLuaObject::load is failed - ") + clFog::SCRIPT), std::string::npos) << out;
    EXPECT_FALSE(fog.isUse());
    EXPECT_EQ(fog.getColor()[1], 0.0f);
}

TEST_F(EffectManagerTest, TheGlowListKeepsFiftyEntriesTenListsOfTwoHundredMatricesAndEmptiesOnDraw)
{
    // The named file doesn't exist, so the object has no model; the lists can then be filled and
    // drawn without one.
    clDrawObject object("missing_glow.bin", false, false, false);
    clMatrix44f world = clMatrix44f::identity();
    world.m[12] = 5.0f;
    *object.getMatrix() = world;
    clGlowList glow;
    // The same object is pushed each time, so repeated entries count separately. The loop goes one
    // past the limit to reach the refused push.
    for (int i = 0; i < clGlowList::ENTRY_MAX + 1; ++i) {
        glow.push(&object, nullptr);
    }
    EXPECT_EQ(glow.getCount(), clGlowList::ENTRY_MAX) << "the 51st entry is refused";
    std::vector<clGlowPrimitiveList*> lists;
    for (int i = 0; i < clGlowList::PRIMITIVE_LIST_MAX; ++i) {
        lists.push_back(glow.searchPrimitiveList());
        ASSERT_NE(lists.back(), nullptr);
    }
    EXPECT_EQ(glow.searchPrimitiveList(), nullptr) << "the 11th list is refused";
    // Goes one past the limit again: the extra matrix has to be dropped without changing the
    // count.
    for (int i = 0; i < clGlowPrimitiveList::MATRIX_MAX + 1; ++i) {
        lists[0]->push(world);
    }
    EXPECT_EQ(lists[0]->getCount(), clGlowPrimitiveList::MATRIX_MAX) << "the 201st matrix is refused";
    glow.draw();
    EXPECT_EQ(glow.getCount(), 0);
    // draw empties the entries but doesn't take back the lists handed out before it, so their
    // count stays at the maximum.
    EXPECT_EQ(glow.getHandedOut(), clGlowList::PRIMITIVE_LIST_MAX);
    EXPECT_EQ(lists[0]->getCount(), clGlowPrimitiveList::MATRIX_MAX) << "a list without model keeps its matrices";
    // The matrix was moved by 5 before drawing, so a draw that left its own or an identity matrix
    // in the object would be noticed.
    EXPECT_EQ(*object.getMatrix(), world);
}

TEST_F(EffectManagerTest, ACourseObjectsGlowReachesTheManagersListAtTheIdentityWithoutAMatrix)
{
    clEffectManager effects(HIGHWAY, false);
    clDrawObject object("missing_glow.bin", false, false, false);
    // Goes through the service pointer, as a caller that doesn't know the manager would. The
    // missing matrix must not keep the entry out of the list.
    clEffectService::getInstance()->pushGlow(&object, nullptr);
    EXPECT_EQ(effects.m_glow_list->getCount(), 1);
}

}  // namespace
