/*
 * Runs the map viewer on light scripts written into the test's directory and checks adding,
 * deleting, selecting and saving lights and the clean-up of effects. A test writes the course's
 * lights, builds a key script with menuDecide or addThenSave and hands both the script and a
 * reader to runViewer. The reader is called after a drawn frame while the viewer lives and
 * overwrites its results, so what a test compares is the state in the last such frame. The entry
 * function leaves the viewer in l_viewer, the one way the callback reaches it.
 */
#include "debug/clSeqDebugDelganoMapViewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "debug/clMenu.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "race/map/clMapLight.h"
#include "tests/debug/DebugSceneTest.h"
#include "tests/support/race/MapScriptWriter.h"

namespace {

constexpr int MENU_KEY = 0x100;
constexpr int NEXT_LIGHT = 0x80;
constexpr int PREVIOUS_LIGHT = 0x40;
constexpr int STICK_DOWN_KEY = 0x20000000;
constexpr int STICK_UP_KEY = 0x10000000;

// Dangles once the run has destroyed the viewer, so it is read only after the control says the
// viewer is alive.
clSeqDebugDelganoMapViewer* l_viewer = nullptr;

void ViewerEntry(clFiberManager& manager)
{
    l_viewer = static_cast<clSeqDebugDelganoMapViewer*>(seqDebugDelganoMapViewer(manager));
}

// Selectable rows below "Course": Save, Contrast, three ambient, three colour, Rate, Add.
constexpr int ROWS_TO_ADD = 10;
// The row after "Add": 1 + 1 + 3 + 3 + 1 + 1 = 10 rows lead to "Add", and one more to this one.
constexpr int ROWS_TO_DELETE = 11;
// "Save" is row 1 below "Course" and "Add" is row 10, so nine steps up lead from one to the other.
constexpr int ROWS_TO_SAVE_FROM_ADD = 9;

clMapLight::stLight Light(float x) { return {{x, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f}; }

// The map viewer by itself on course fixtures: course 0 with `courseLights` lights, the
// attract set with one light at x 500.
class MapViewerTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        m_creators.entry[SEQ_ID_DEBUG_DELGANO] = &ViewerEntry;
        WriteMapLightCommon(m_dir.path());
        stMapLightFixture attract;
        attract.lights = {Light(500.0f)};
        WriteMapLightSet(m_dir.path(), MAP_LIGHT_ATTRACT, attract);
    }
    void TearDown() override
    {
        l_viewer = nullptr;
        DebugSceneTest::TearDown();
    }
    void writeCourseLights(int count)
    {
        stMapLightFixture set;
        for (int i = 0; i < count; ++i) {
            // Lights stand at x 0, 100, 200 and so on, which keeps them apart from the attract
            // set's light at 500.
            set.lights.push_back(Light(100.0f * static_cast<float>(i)));
        }
        WriteMapLightSet(m_dir.path(), 0, set);
    }
    // Runs the script; `read` sees the viewer after every drawn frame while it lives.
    void runViewer(const std::vector<stStep>& steps, int limit,
                   const std::function<void(const clSeqDebugDelganoMapViewer&)>& read)
    {
        m_on_frame = [&](int) {
            if (clSeqControl::getInstance()->isAlive(l_viewer)) {
                read(*l_viewer);
            }
        };
        run(SEQ_ID_DEBUG_DELGANO, steps, limit);
        // The callback refers to this call's `read`, so it must not stay set after the return.
        m_on_frame = nullptr;
    }
    // Menu steps from the first row: down `rows` selectable rows, then decide.
    static std::vector<stStep> menuDecide(int rows)
    {
        std::vector<stStep> steps = {{MENU_KEY}};
        for (int i = 0; i < rows; ++i) {
            steps.push_back({STICK_DOWN_KEY});
        }
        steps.push_back({DECIDE});
        return steps;
    }
    // Menu steps from the first row: "Add Light", then up to "Save" and decide.
    static std::vector<stStep> addThenSave()
    {
        // No second menu key follows the decide: the menu is still open with its cursor on "Add
        // Light", and the way up is counted from there. The script comes to 12 steps for adding
        // and 10 for saving.
        std::vector<stStep> steps = menuDecide(ROWS_TO_ADD);
        for (int i = 0; i < ROWS_TO_SAVE_FROM_ADD; ++i) {
            steps.push_back({STICK_UP_KEY});
        }
        steps.push_back({DECIDE});
        return steps;
    }
    static std::string readText(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(MapViewerTest, AddLightPutsAWhiteLightAtTheLookAtPointAsTheNextNumber)
{
    writeCourseLights(2);
    struct stSeen {
        int count = 0;
        // -1 is a real answer meaning no light is selected, so -2 stands for a reader that was
        // never called.
        int selected = -2;
        clSeqDebugDelganoMapViewer::stLightData last{};
        float lookAt[3] = {};
        std::size_t setSize = 0;
    } seen;
    runViewer(menuDecide(ROWS_TO_ADD), 30, [&](const clSeqDebugDelganoMapViewer& v) {
        seen.count = v.getLightCount();
        seen.selected = v.getSelected();
        // Needs at least one light, since an empty list would ask for index -1; the two lights
        // written above see to that.
        seen.last = v.getLight(v.getLightCount() - 1);
        std::copy(v.getLookAt(), v.getLookAt() + 3, seen.lookAt);
        seen.setSize = v.getLightSet().m_list.size();
    });
    ASSERT_EQ(seen.count, 3);
    EXPECT_EQ(seen.selected, 2);
    EXPECT_EQ(seen.last.number, 2);
    EXPECT_EQ(seen.last.col[0], 1.0f);
    EXPECT_EQ(seen.last.col[2], 1.0f);
    EXPECT_EQ(seen.last.rate, 0.9f);
    EXPECT_EQ(seen.last.pos[2], seen.lookAt[2]);
    // The viewer's own list and the light set must grow together: both hold 3 after one light is
    // added to 2.
    EXPECT_EQ(seen.setSize, 3u);
}

TEST_F(MapViewerTest, DeletingTheFirstLightLeavesNoneSelectedAndNumbersAreNotReused)
{
    writeCourseLights(3);
    std::vector<stStep> steps = {{PREVIOUS_LIGHT}, {PREVIOUS_LIGHT}};  // from light 2 to 1, then 0
    for (const stStep& step : menuDecide(ROWS_TO_DELETE)) {
        steps.push_back(step);
    }
    int count = 0;
    int selected = -2;
    std::vector<int> numbers;
    runViewer(steps, 40, [&](const clSeqDebugDelganoMapViewer& v) {
        count = v.getLightCount();
        selected = v.getSelected();
        numbers.clear();
        for (int i = 0; i < v.getLightCount(); ++i) {
            numbers.push_back(v.getLight(i).number);
        }
    });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(selected, -1);
    // A light's number is not its index: after number 0 is deleted, index 0 holds number 1 and
    // index 1 number 2.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
}

TEST_F(MapViewerTest, TheLightKeysWrapAndSelectNothingWithoutLights)
{
    struct Case {
        int lights;
        std::vector<stStep> steps;
        int selected;
    };
    const Case cases[] = {
        {0, {{NEXT_LIGHT}, {PREVIOUS_LIGHT}}, -1},
        {3, {{PREVIOUS_LIGHT}, {PREVIOUS_LIGHT}, {PREVIOUS_LIGHT}}, 2},  // from 2 to 1, 0, then 2
        {3, {{NEXT_LIGHT}}, 0},                                         // from 2 (the last made)
    };
    for (const Case& c : cases) {
        writeCourseLights(c.lights);
        int selected = -2;
        runViewer(c.steps, 16, [&](const clSeqDebugDelganoMapViewer& v) { selected = v.getSelected(); });
        EXPECT_EQ(selected, c.selected) << c.lights << " lights, " << c.steps.size() << " presses";
    }
}

TEST_F(MapViewerTest, CourseFiveShowsCourseZeroWithTheAttractLights)
{
    writeCourseLights(2);
    // The "Course" row stepped left from 0 to 5, then decided.
    int loaded = -1;
    std::vector<float> xs;
    // The three idle frames give the chosen course time to load before the last reading.
    runViewer({{MENU_KEY}, {STICK_LEFT}, {DECIDE}, {0, 3}}, 20, [&](const clSeqDebugDelganoMapViewer& v) {
        loaded = v.getLoadedCourse();
        xs.clear();
        for (const clMapLight::stLight& light : v.getLightSet().m_list) {
            xs.push_back(light.pos[0]);
        }
    });
    EXPECT_EQ(loaded, clSeqDebugDelganoMapViewer::ATTRACT_COURSE);
    // Course 0 was written with lights at 0 and 100, so a lone 500 shows that the attract set
    // replaced them and was not added to them.
    EXPECT_EQ(xs, std::vector<float>{500.0f});
}

TEST_F(MapViewerTest, SaveWritesTheCourseScriptButRefusesTheAttractSet)
{
    writeCourseLights(1);
    const std::filesystem::path course0 = MapLightPath(m_dir.path(), 0);
    // Course 5 loaded, a light added, then "Save".
    std::vector<stStep> steps = {{MENU_KEY}, {STICK_LEFT}, {DECIDE}, {0, 3}};
    for (const stStep& step : addThenSave()) {
        steps.push_back(step);
    }
    const std::string before = readText(course0);
    runViewer(steps, 40, [](const clSeqDebugDelganoMapViewer&) {});
    EXPECT_EQ(readText(course0), before) << "the attract set is not written into course 0's script";

    // Course 0: a light added and saved.
    std::size_t lights = 0;
    runViewer(addThenSave(), 40, [&](const clSeqDebugDelganoMapViewer& v) { lights = v.getLightSet().m_list.size(); });
    EXPECT_EQ(lights, 2u);
    const std::string saved = readText(course0);
    EXPECT_NE(saved, before);
    // The light written beforehand was made with 1.0 and the viewer gives a new light a rate of
    // 0.9, so this text comes from the added one.
    EXPECT_NE(saved.find("rate = 0.9"), std::string::npos) << saved;
}

// A course script the viewer could not read shows no lights; saving the one light added
// to that would wipe out every light the script holds.
TEST_F(MapViewerTest, SaveKeepsACourseScriptWithASyntaxError)
{
    const std::filesystem::path course0 = MapLightPath(m_dir.path(), 0);
    const std::string broken = "ambient = { 1, 1, 1, 1 }\nlist = {\n  { pos = { 1, 2, 3 }, col = { 1, 1, 1 }\n";
    // This test writes no course lights beforehand, so it makes the folder itself; an ofstream
    // creates a file but no folders.
    std::filesystem::create_directories(course0.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the viewer starts. The list's brace is never closed, which makes the syntax error.
    std::ofstream(course0) << broken;
    std::size_t lights = 0;
    runViewer(addThenSave(), 40, [&](const clSeqDebugDelganoMapViewer& v) { lights = v.getLightSet().m_list.size(); });
    // Shows that the key script did reach "Add Light", so an unchanged file is not merely the
    // result of missed keys.
    EXPECT_EQ(lights, 1u) << "the added light alone";
    EXPECT_EQ(readText(course0), broken);
}

TEST_F(MapViewerTest, TheViewerDeletesOnlyTheEffectsItMade)
{
    writeCourseLights(0);
    // Becomes the current screen effect by being constructed, and has to exist before the viewer
    // starts so that the viewer finds one. No effect manager is made here, which leaves that one
    // to the viewer.
    clScreenEffect found;
    bool madeEffects = false;
    runViewer({{0, 2}}, 4, [&](const clSeqDebugDelganoMapViewer&) {
        madeEffects = clEffectManager::getInstance() != nullptr;
    });
    EXPECT_TRUE(madeEffects);
    EXPECT_EQ(clScreenEffect::getInstance(), &found) << "the screen effect it found is still there";
    EXPECT_EQ(clEffectManager::getInstance(), nullptr) << "the effect manager it made is gone";
}

}  // namespace
