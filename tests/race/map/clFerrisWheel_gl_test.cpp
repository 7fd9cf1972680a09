#include "race/map/clFerrisWheel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "common/draw/clMeshVBO.h"
#include "tests/race/map/MapTestScene.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/FerrisWheelWriter.h"

namespace {

std::vector<char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FerrisWheelTest : public MapTestScene {
protected:
    void SetUp() override
    {
        MapTestScene::SetUp();
        WriteModelFile(root(), "ferris_wheel.bin", FerrisWheelModel());
    }

    void writePattern(int frames, int directions, int lamps, const tFerrisLamp& lamp)
    {
        WriteFerrisPattern(root(), FerrisPatternBytes(frames, directions, lamps, lamp));
    }
    // The colour of the vertices of lamp k of the mesh, after checking that all four agree.
    static std::array<float, 4> lampColour(const clFerrisWheel& wheel, int k)
    {
        const std::vector<float>& colours = wheel.getMesh()->m_color_list;
        const std::size_t at = static_cast<std::size_t>(k) * 16;
        for (std::size_t v = 1; v < 4; ++v) {
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(colours[at + v * 4 + i], colours[at + i]) << "lamp " << k;
            }
        }
        return {colours[at], colours[at + 1], colours[at + 2], colours[at + 3]};
    }
};

TEST_F(FerrisWheelTest, TwoFramesOfEightSpokesOfFourLampsLieOnTheSpokesFromTheHubOutwards)
{
    writePattern(2, 8, 4, [](int, int, int) { return 0x80; });
    ASSERT_EQ(std::filesystem::file_size(FerrisPatternPath(root())), 68u);
    clFerrisWheel wheel;
    wheel.init();
    ASSERT_NE(wheel.getMesh(), nullptr);
    EXPECT_EQ(wheel.getFrameCount(), 2);
    EXPECT_EQ(wheel.getDirections(), 8);
    EXPECT_EQ(wheel.getLamps(), 4);
    const clMeshVBO& mesh = *wheel.getMesh();
    ASSERT_EQ(mesh.m_position_list.size(), 8u * 4u * 4u);
    ASSERT_EQ(mesh.m_index_list.size(), 8u * 4u * 6u);
    ASSERT_EQ(mesh.m_primitive_list.size(), 1u);
    EXPECT_EQ(mesh.m_primitive_list[0]->count, 192);
    // Spacing 64.5, half 32.25: lamp 0 from 29 to 93.5, its centre at 61.25.
    const std::array<std::array<float, 2>, 4> lamp0{{{4.0f, 93.5f}, {4.0f, 29.0f}, {-4.0f, 29.0f}, {-4.0f, 93.5f}}};
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(mesh.m_position_list[v].x, lamp0[v][0]) << v;
        EXPECT_FLOAT_EQ(mesh.m_position_list[v].y, lamp0[v][1]) << v;
        EXPECT_EQ(mesh.m_position_list[v].z, 0.0f);
    }
    struct Case {
        int direction;
        int lamp;
        float x;
        float y;
    };
    // Lamp centres: spoke 2 points along +x (clockwise seen from +z), spoke 4 along -y.
    for (const Case& c : {Case{0, 1, 0.0f, 125.75f}, Case{2, 0, 61.25f, 0.0f}, Case{4, 3, 0.0f, -254.75f},
                          Case{1, 0, 61.25f * std::sqrt(0.5f), 61.25f * std::sqrt(0.5f)}}) {
        const std::size_t k = static_cast<std::size_t>(c.direction * 4 + c.lamp);
        float x = 0.0f;
        float y = 0.0f;
        for (std::size_t v = 0; v < 4; ++v) {
            x += mesh.m_position_list[k * 4 + v].x / 4.0f;
            y += mesh.m_position_list[k * 4 + v].y / 4.0f;
        }
        EXPECT_NEAR(x, c.x, 1e-3f) << c.direction << "/" << c.lamp;
        EXPECT_NEAR(y, c.y, 1e-3f) << c.direction << "/" << c.lamp;
        const std::array<unsigned short, 6> quad{0, 1, 2, 0, 2, 3};
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(mesh.m_index_list[k * 6 + i], quad[i] + 4 * k);
        }
    }
    EXPECT_FLOAT_EQ(mesh.m_position_list[3 * 4].y, 287.0f) << "the outermost lamp's outer edge";
}

TEST_F(FerrisWheelTest, ALampByteHoldsTheOnBitAndTheColourAndUpdateShowsTheNextFrame)
{
    // Frame 0 white everywhere; frame 1: lamp 0 on in colour 3, lamp 1 off in colour 3,
    // lamp 2 on in colour 1, lamp 3 on in colour 9 (beyond the list: white).
    const std::array<std::uint8_t, 4> frame1{0x83, 0x03, 0x81, 0x89};
    writePattern(2, 1, 4, [&](int f, int, int l) { return f == 0 ? 0x80 : frame1[static_cast<std::size_t>(l)]; });
    clFerrisWheel wheel;
    wheel.init();
    EXPECT_EQ(wheel.getLamp(1, 0, 0).on, 1);
    EXPECT_EQ(wheel.getLamp(1, 0, 0).colour, 3);
    EXPECT_EQ(wheel.getLamp(1, 0, 1).on, 0);
    EXPECT_EQ(wheel.getLamp(1, 0, 1).colour, 3);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(lampColour(wheel, k), (std::array<float, 4>{1, 1, 1, 1})) << "before the first update, lamp " << k;
    }
    wheel.update();
    EXPECT_EQ(wheel.getFrame(), 1);
    EXPECT_EQ(lampColour(wheel, 0), (std::array<float, 4>{0.2f, 0.2f, 0.8f, 1.0f}));
    EXPECT_EQ(lampColour(wheel, 1), (std::array<float, 4>{0.2f, 0.2f, 0.8f, 0.0f}));
    EXPECT_EQ(lampColour(wheel, 2), (std::array<float, 4>{0.8f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(lampColour(wheel, 3), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    wheel.update();
    EXPECT_EQ(wheel.getFrame(), 0);
}

TEST_F(FerrisWheelTest, TheFrameCyclesThroughTheFrameCount)
{
    struct Case {
        int frames;
        std::vector<int> shown;
    };
    for (const Case& c : {Case{1, {0, 0, 0}}, Case{3, {1, 2, 0, 1}}}) {
        writePattern(c.frames, 2, 2, [](int f, int, int) { return static_cast<std::uint8_t>(0x80 | f); });
        clFerrisWheel wheel;
        wheel.init();
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            wheel.update();
            EXPECT_EQ(wheel.getFrame(), c.shown[i]) << c.frames << " frames, update " << i;
            EXPECT_EQ(lampColour(wheel, 3)[0], clFerrisWheel::ColorList[c.shown[i]][0]);
        }
    }
}

TEST_F(FerrisWheelTest, ABadPatternFileCountsAsMissing)
{
    const auto lit = [](int, int, int) { return std::uint8_t{0x80}; };
    struct Case {
        const char* what;
        std::vector<char> bytes;
        bool read;
    };
    std::vector<char> shortFile = FerrisPatternBytes(2, 8, 4, lit);
    shortFile.pop_back();
    std::vector<char> longFile = FerrisPatternBytes(2, 8, 4, lit);
    longFile.push_back(0x7F);
    for (const Case& c :
         {Case{"three bytes", {2, 0, 8}, false}, Case{"no frame", FerrisPatternBytes(0, 8, 4, lit), false},
          Case{"no spoke", FerrisPatternBytes(2, 0, 4, lit), false},
          Case{"no lamp", FerrisPatternBytes(2, 8, 0, lit), false}, Case{"one byte short", shortFile, false},
          Case{"more lamps than 16-bit indices reach", FerrisPatternBytes(1, 255, 65, lit), false},
          Case{"the most lamps", FerrisPatternBytes(1, 128, 128, lit), true}, Case{"a byte beyond", longFile, true}}) {
        WriteFerrisPattern(root(), c.bytes);
        clFerrisWheel wheel;
        wheel.init();
        EXPECT_EQ(wheel.getMesh() != nullptr, c.read) << c.what;
        EXPECT_EQ(wheel.getFrameCount() != 0, c.read) << c.what;
        wheel.update();
        EXPECT_EQ(wheel.getFrame(), c.read && wheel.getFrameCount() > 1 ? 1 : 0) << c.what;
    }
    std::filesystem::remove(FerrisPatternPath(root()));
    clFerrisWheel wheel;
    wheel.init();
    EXPECT_EQ(wheel.getMesh(), nullptr) << "no file";
}

TEST_F(FerrisWheelTest, ABadFileAfterAGoodOneKeepsTheGoodPattern)
{
    writePattern(2, 8, 4, [](int, int, int) { return 0x82; });
    clFerrisWheel wheel;
    wheel.init();
    WriteFerrisPattern(root(), {0, 0, 8, 4});
    wheel.init();
    EXPECT_EQ(wheel.getFrameCount(), 2);
    EXPECT_EQ(wheel.getLamp(1, 7, 3).colour, 2);
}

TEST_F(FerrisWheelTest, TheScriptCompiledAndReadBackGivesTheSameTable)
{
    WriteFerrisScript(root(), FerrisScriptText(5, 7, 3, "(f * 41 + d * 13 + l * 5) % 128", "(f + d + l) % 2"));
    clFerrisWheel designed;
    EXPECT_TRUE(designed.initFromLua());
    EXPECT_EQ(designed.getMesh(), nullptr);
    ASSERT_EQ(designed.getFrameCount(), 3);
    ASSERT_EQ(designed.getDirections(), 5);
    ASSERT_EQ(designed.getLamps(), 7);
    std::filesystem::create_directories(root() / "data/other");
    designed.compiled();
    for (const auto& entry : std::filesystem::directory_iterator(FerrisPatternPath(root()).parent_path())) {
        EXPECT_EQ(entry.path(), FerrisPatternPath(root())) << "nothing but the pattern file";
    }
    EXPECT_EQ(ReadBytes(FerrisPatternPath(root())), FerrisPatternBytes(3, 5, 7, [](int f, int d, int l) {
                  ++f, ++d, ++l;
                  return static_cast<std::uint8_t>((f * 41 + d * 13 + l * 5) % 128 | ((f + d + l) % 2 != 0 ? 0x80 : 0));
              }));
    clFerrisWheel read;
    read.init();
    ASSERT_EQ(read.getFrameCount(), 3);
    for (int f = 0; f < 3; ++f) {
        for (int d = 0; d < 5; ++d) {
            for (int l = 0; l < 7; ++l) {
                EXPECT_EQ(read.getLamp(f, d, l).on, designed.getLamp(f, d, l).on) << f << d << l;
                EXPECT_EQ(read.getLamp(f, d, l).colour, designed.getLamp(f, d, l).colour) << f << d << l;
            }
        }
    }
}

TEST_F(FerrisWheelTest, ADesignReadAfterAPatternDropsThePatternsMesh)
{
    writePattern(1, 2, 2, [](int, int, int) { return 0x80; });
    WriteFerrisScript(root(), FerrisScriptText(8, 16, 2, "2", "1"));
    clFerrisWheel wheel;
    wheel.init();
    ASSERT_NE(wheel.getMesh(), nullptr);
    wheel.initFromLua();
    EXPECT_EQ(wheel.getMesh(), nullptr);
    wheel.update();
    EXPECT_EQ(wheel.getFrame(), 1);
}

TEST_F(FerrisWheelTest, WithoutItsScriptTheDesignIsEmpty)
{
    testing::internal::CaptureStdout();
    clFerrisWheel wheel;
    EXPECT_FALSE(wheel.initFromLua());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "clLuaObject::load is failed - data/lua/effect/ferris_wheel.lua\n");
    EXPECT_EQ(wheel.getFrameCount(), 0);
    EXPECT_EQ(wheel.getDirections(), 0);
    EXPECT_EQ(wheel.getLamps(), 0);
}

TEST_F(FerrisWheelTest, ACompileThatCannotWriteLeavesTheFolderAlone)
{
    WriteFerrisScript(root(), FerrisScriptText(1, 1, 1, "1", "1"));
    clFerrisWheel wheel;
    wheel.initFromLua();
    std::filesystem::remove_all(root() / "data/other");
    wheel.compiled();
    EXPECT_FALSE(std::filesystem::exists(root() / "data/other"));
}

TEST_F(FerrisWheelTest, WithoutAPatternNothingIsDrawnNotEvenTheWheel)
{
    WriteFerrisScript(root(), FerrisScriptText(8, 4, 2, "1", "1"));
    clFerrisWheel wheel;
    wheel.initFromLua();
    wheel.update();
    const int before = counter(DRAW_COUNT_MESH);
    wheel.draw();
    EXPECT_EQ(counter(DRAW_COUNT_MESH), before);
}

TEST_F(FerrisWheelTest, TheLampPixelsTakeTheColourOfEachFrameAndOffLampsShowNothing)
{
    // Frame 0 red lamps, frame 1 blue ones, frame 2 every lamp off.
    writePattern(3, 8, 16, [](int f, int, int) { return std::array<std::uint8_t, 3>{0x81, 0x83, 0x03}[f]; });
    clFerrisWheel wheel;
    wheel.init();
    // 800 units across the window; lamp 0 of spoke 0 is centred 37.0625 above the hub.
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    glpackOrtho(-400.0, 400.0, -225.88, 225.88, -1000.0, 1000.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    glViewport(0, 0, 1360, 768);
    auto pixel = [] {
        std::array<unsigned char, 3> p{};
        glReadPixels(680, 384 + static_cast<int>(std::lround(37.0625 * 768.0 / 451.76)), 1, 1, GL_RGB, GL_UNSIGNED_BYTE,
                     p.data());
        return p;
    };
    struct Case {
        const char* what;
        bool red;
        bool blue;
    };
    for (const Case& c : {Case{"frame 1", false, true}, Case{"frame 2", false, false}, Case{"frame 0", true, false}}) {
        wheel.update();
        clear();
        wheel.draw();
        const std::array<unsigned char, 3> p = pixel();
        EXPECT_EQ(p[0] > p[2], c.red) << c.what << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        EXPECT_EQ(p[2] > p[0], c.blue) << c.what << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
}

}  // namespace
