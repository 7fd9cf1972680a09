// A whole drawn frame through the frame loop: the 3D scene, the colour correction,
// the fader and both sprite lists, read back through the screenshot files.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/glpack.h"
#include "common/io/clTestModeManager.h"
#include "common/seq/clCreditDisplay.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteManager.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeRaceService.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"

namespace {

constexpr int RED = 5;
constexpr int GREEN = 6;
constexpr int SCREEN_SHOT_KEY = 0x80;
constexpr int NEXT_PAGE_KEY = 0x200;

// What the scene does at each turn of its sequence; it ends the run at `lastTurn`.
struct stScene {
    std::function<void(int turn)> onTurn;
    std::function<void()> onDraw;
    int lastTurn = 6;
};
stScene* l_scene = nullptr;

// A 200 × 200 sprite of `image` with its top-left corner at (x, y).
clSpriteEntry Square(int image, float x, float y)
{
    clSpriteEntry sprite;
    sprite.m_image_id = image;
    sprite.m_x = x;
    sprite.m_y = y;
    sprite.m_scale_x = 200.0f / 256.0f;
    sprite.m_scale_y = 200.0f / 256.0f;
    return sprite;
}

// Draws a blue 3D quad over the whole view and composes it into the main screen, and
// enters a red sprite into the normal list and a green one into the front list.
class SceneFiber : public clFiber {
public:
    void run(void*)
    {
        clGraphicFrame* frame = clGraphicFrame::getInstance();
        for (int turn = 1; turn < l_scene->lastTurn; ++turn) {
            clSpriteEntry normal = Square(RED, 100.0f, 100.0f);
            clSpriteEntry front = Square(GREEN, 200.0f, 200.0f);
            frame->getSpriteManager()->entry(normal);
            frame->getFrontSpriteManager()->entry(front);
            if (l_scene->onTurn) {
                l_scene->onTurn(turn);
            }
            yield();
        }
        clSeqControl::getInstance()->change(SEQ_ID_MAX);
    }
    void draw() override
    {
        if (l_scene->onDraw) {
            l_scene->onDraw();
        }
        glpackUseProgram(0);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        glupackPerspective(60.0, 1360.0 / 768.0, 1.0, 100.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
        glpackBegin(GL_QUADS);
        glVertex3f(-4.0f, -4.0f, -2.0f);
        glVertex3f(4.0f, -4.0f, -2.0f);
        glVertex3f(4.0f, 4.0f, -2.0f);
        glVertex3f(-4.0f, 4.0f, -2.0f);
        glEnd();
        clGraphicFrame* frame = clGraphicFrame::getInstance();
        frame->unbindSequence();
        frame->bindMainScreen();
        frame->flipSequence(true);
    }
};

void SceneEntry(clFiberManager& manager)
{
    SceneFiber* fiber = nullptr;
    if (manager.createFiber(&fiber, nullptr)) {
        manager.appendDrawList(fiber);
    }
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// True for "screenshot_<two or more digits><kind>.bmp".
bool IsShotName(const std::string& name, const std::string& kind)
{
    const std::string head = "screenshot_";
    const std::string tail = kind + ".bmp";
    if (name.size() < head.size() + 2 + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    const std::string number = name.substr(head.size(), name.size() - head.size() - tail.size());
    return number.find_first_not_of("0123456789") == std::string::npos;
}

// The files of screen_shot/ of `kind`; the numbers run on across the tests of one
// process.
std::vector<std::string> Saved(const std::string& kind)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("screen_shot")) {
        if (IsShotName(entry.path().filename().string(), kind)) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// The one file of `kind`, read whole; empty when there is not exactly one.
std::vector<uint8_t> ReadSaved(const std::string& kind)
{
    const std::vector<std::string> files = Saved(kind);
    return files.size() == 1 ? ReadFile(files.front()) : std::vector<uint8_t>{};
}

class FrameCompositionTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        WriteImageFile(m_dir.path(), RED, Solid(255, 0, 0));
        WriteImageFile(m_dir.path(), GREEN, Solid(0, 255, 0));
        WriteImageFile(m_dir.path(), clFader::BLACK_IMAGE, Solid(0, 0, 0));
        WriteImageFile(m_dir.path(), clFader::WHITE_IMAGE, Solid(255, 255, 255));
        std::filesystem::create_directory("screen_shot");
        m_creators.entry[SEQ_ID_MAIN] = SceneEntry;
        l_scene = &m_scene;
    }
    void TearDown() override
    {
        l_scene = nullptr;
        clTestModeManager::destroy();  // made by the frame loop, left to start-up to delete
    }

    static stDdsFixture Solid(uint8_t r, uint8_t g, uint8_t b)
    {
        stDdsFixture fixture;
        fixture.red = r;
        fixture.green = g;
        fixture.blue = b;
        return fixture;
    }

    // Runs the frame loop over the scene with the given configuration.
    void run(const std::string& config)
    {
        WriteDataFile(m_dir.path(), "data/lua/config.lua", config);
        GraphicFrameStack stack;
        m_input = std::make_unique<FakeInputDevice>();
        clGraphicFrame::getInstance()->getFader()->setFade(0.5f, 0.5f, 0.0f, true);
        clSeqControl control(m_creators, m_clock);
        m_control = &control;
        control.run();
        m_control = nullptr;
    }

    // The colour of sprite pixel (x, y) of a BMP file of width `w` and height `h`,
    // as red, green, blue.
    static std::array<int, 3> Pixel(const std::vector<uint8_t>& bmp, int w, int h, int x, int y)
    {
        const size_t at = 26 + 3 * (static_cast<size_t>(h - 1 - y) * w + x);
        return {bmp[at + 2], bmp[at + 1], bmp[at]};
    }

    static void ExpectNear(const std::array<int, 3>& actual, const std::array<int, 3>& expected, const char* what)
    {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(actual[c], expected[c], 2) << what << " channel " << c;
        }
    }

    TempWorkDir m_dir;
    FakeShell m_recorder;
    FakeClock m_clock;
    stSeqCreatorTable m_creators{};
    stScene m_scene;
    // The test's, not the controller's: it stays registered as the input device until
    // the test ends, and no longer.
    std::unique_ptr<FakeInputDevice> m_input;
    clSeqControl* m_control = nullptr;
};

TEST_F(FrameCompositionTest, TheFrontListLiesOverTheFaderWhichLiesOverTheNormalListOverTheScene)
{
    m_scene.onTurn = [&](int turn) {
        if (turn == 2) {
            m_input->press(SCREEN_SHOT_KEY);  // seen by the next frame, which saves itself
        }
    };
    run("USE_SCREEN_SHOT = 1\nSCREEN_SHOT_RATE = 1\n");
    const std::vector<uint8_t> shot = ReadSaved("");
    ASSERT_EQ(shot.size(), 3133466u);
    ExpectNear(Pixel(shot, 1360, 768, 50, 50), {0, 0, 127}, "scene under the half fader");
    ExpectNear(Pixel(shot, 1360, 768, 150, 150), {127, 0, 0}, "normal sprite under the fader");
    ExpectNear(Pixel(shot, 1360, 768, 250, 250), {0, 255, 0}, "front sprite over the normal one");
    ExpectNear(Pixel(shot, 1360, 768, 350, 350), {0, 255, 0}, "front sprite over the fader");
    ExpectNear(Pixel(shot, 1360, 768, 1300, 700), {0, 0, 127}, "scene in the far corner");
    // Without the enlarged target the buffer files hold the main screen's last picture.
    EXPECT_EQ(ReadSaved("_buf").size(), 3133466u);
    EXPECT_EQ(ReadSaved("_depth").size(), 3133466u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("screen_shot"), {}), 3);
}

TEST_F(FrameCompositionTest, AHighResolutionScreenShotIsDrawnInTheNextFrameAtTheRaisedSize)
{
    bool modeSeen = false;
    m_scene.onTurn = [&](int turn) {
        if (turn == 2) {
            m_input->press(SCREEN_SHOT_KEY);
        }
        if (turn == 3) {
            // Pressed anew on the other back-end, the key reaches the saving frame: no effect.
            m_input->press(SCREEN_SHOT_KEY, clInputDevice::BACKEND_BOARD);
        }
        if (turn == 4) {  // the frame after the key press draws at the raised size
            modeSeen = m_control->m_screen_shot && clGraphicFrame::getInstance()->isScreenShotMode();
        }
    };
    m_scene.lastTurn = 7;
    run("USE_SCREEN_SHOT = 1\nSCREEN_SHOT_RATE = 2\n");
    EXPECT_TRUE(modeSeen);

    const std::vector<uint8_t> buffer = ReadSaved("_buf");
    ASSERT_EQ(buffer.size(), 26u + 3u * 2720u * 1536u);
    ExpectNear(Pixel(buffer, 2720, 1536, 100, 100), {0, 0, 127}, "scene");
    ExpectNear(Pixel(buffer, 2720, 1536, 300, 300), {127, 0, 0}, "normal sprite at twice the size");
    ExpectNear(Pixel(buffer, 2720, 1536, 700, 700), {0, 255, 0}, "front sprite at twice the size");
    const std::vector<uint8_t> depth = ReadSaved("_depth");
    ASSERT_EQ(depth.size(), buffer.size());
    EXPECT_EQ(Pixel(depth, 2720, 1536, 100, 100), (std::array<int, 3>{255, 255, 255}));  // the far plane
    EXPECT_EQ(ReadSaved("").size(), 3133466u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("screen_shot"), {}), 3);
}

TEST_F(FrameCompositionTest, WithoutUseScreenShotTheKeyDoesNothingAndThePageKeyTurnsThePage)
{
    int pageBefore = -1;
    bool shotSeen = false;
    m_scene.onTurn = [&](int turn) {
        if (turn == 2) {
            pageBefore = clConsole::target;
            m_input->press(SCREEN_SHOT_KEY | NEXT_PAGE_KEY);
        }
        shotSeen = shotSeen || m_control->m_screen_shot;
    };
    run("USE_SCREEN_SHOT = 0\nSCREEN_SHOT_RATE = 2\n");
    EXPECT_FALSE(shotSeen);
    EXPECT_TRUE(std::filesystem::is_empty("screen_shot"));
    EXPECT_EQ(clConsole::target, pageBefore + 1);
}

// The credit display enters its animation into the normal list while the race state
// shows it, and not at all while the configuration erases the attract loop's 2D.
TEST_F(FrameCompositionTest, TheCreditDisplayIsDrawnWhileShownUnlessAttract2DIsErased)
{
    stAnmFixturePart part;
    part.image = RED;
    WriteAnmFile(m_dir.path(), nsMenuCredit::ANIME_ID, BuildAnm(std::vector<tAnmFixtureFrame>(200, {part})));
    struct Case {
        bool shown;
        const char* config;
    };
    std::vector<int> vertices;
    for (const Case& c : {Case{false, "ERASE_ATTRACT_2D = 0\n"}, Case{true, "ERASE_ATTRACT_2D = 0\n"},
                          Case{true, "ERASE_ATTRACT_2D = 1\n"}}) {
        FakeRaceService race;
        race.dispCredit = c.shown;
        int sent = -1;
        m_scene.onTurn = [&](int turn) {
            if (turn == 3) {  // what frame 2's normal list sent
                sent = clGraphicFrame::getInstance()->getSpriteManager()->getDrawStats().vertices;
            }
        };
        run(std::string("USE_SCREEN_SHOT = 0\n") + c.config);
        vertices.push_back(sent);
    }
    EXPECT_GT(vertices[1], vertices[0]) << "shown";
    EXPECT_EQ(vertices[2], vertices[0]) << "shown, but the attract 2D erased";
}

TEST_F(FrameCompositionTest, SpritesOfAnUpdateOnlyFrameAreClosedAndNeverDrawn)
{
    int draws = 0;
    std::vector<bool> frontTaken;
    m_scene.onDraw = [&] {
        draws += 1;
        if (draws == 2) {
            m_clock.advance(0.02);  // a slow frame: one update-only frame follows it
        }
    };
    m_scene.onTurn = [&](int turn) {
        if (turn == 1) {
            m_control->setFrameSkip(true);
        }
        // Forty more front sprites each turn: a list left open across frames would overflow.
        clSpriteManager& front = *clGraphicFrame::getInstance()->getFrontSpriteManager();
        bool taken = true;
        for (int i = 0; i < 40; ++i) {
            clSpriteEntry sprite = Square(GREEN, 0.0f, 0.0f);
            taken = front.entry(sprite) && taken;
        }
        frontTaken.push_back(taken);
    };
    m_scene.lastTurn = 8;
    run("USE_SCREEN_SHOT = 0\n");
    EXPECT_LT(draws + 1, m_scene.lastTurn);  // some turns had no drawing
    EXPECT_EQ(frontTaken, std::vector<bool>(frontTaken.size(), true));
}

}  // namespace
