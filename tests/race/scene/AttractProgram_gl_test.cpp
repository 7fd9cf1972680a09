// The course and an attract scene through the whole program: AppMain, run in a folder
// holding the race layer's data tree, plays a sequence that builds course 3's map and
// the tree's attract scene, updates and draws them in the real frame loop for 120
// frames, and shuts down in order.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/app/AppMain.h"
#include "common/gl/GLInclude.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/math/clMatrix44f.h"
#include "common/seq/clFiberManager.h"
#include "race/map/clMap.h"
#include "race/scene/clFrameBike.h"
#include "race/scene/clScene.h"
#include "tests/support/common/FakeRaceService.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/AttractScriptWriter.h"
#include "tests/support/race/DataTree.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr int COURSE = 3;
constexpr int FRAMES = 120;

struct stPixel {
    unsigned char r, g, b;
};

// What the run saw, frame by frame.
struct stAttractRun {
    std::vector<stVector3> bike;  // the scene's bike after each update
    std::vector<stPixel> road;    // the road under the course light
    std::vector<stPixel> lamp;    // a lamp of the ferris wheel's first spoke
    std::vector<int> wheelFrame;  // the wheel's pattern frame when drawn
};
stAttractRun* g_run = nullptr;

// The pixel of the sequence buffer where a world point is drawn under the current view.
stPixel PixelAt(const stVector3& point)
{
    float projection[16];
    float modelview[16];
    glpackGetFloatv(GL_PROJECTION_MATRIX, projection);
    glpackGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const clMatrix44f m = clMatrix44f::from(projection) * clMatrix44f::from(modelview);
    const float x = m.m[0] * point.x + m.m[4] * point.y + m.m[8] * point.z + m.m[12];
    const float y = m.m[1] * point.x + m.m[5] * point.y + m.m[9] * point.z + m.m[13];
    const float w = m.m[3] * point.x + m.m[7] * point.y + m.m[11] * point.z + m.m[15];
    const int px = static_cast<int>(std::lround((x / w + 1.0f) * 0.5f * SCREEN_W));
    const int py = static_cast<int>(std::lround((y / w + 1.0f) * 0.5f * SCREEN_H));
    unsigned char rgb[3] = {};
    glReadPixels(px, py, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// The attract sequence as far as the course goes: the scene steps on the sequence's
// thread, the map is built and drawn on the main thread, where GL lives.
class AttractSequence : public clFiber {
public:
    ~AttractSequence() override = default;

    void run(void*)
    {
        m_scene = std::make_unique<clScene>(TREE_ATTRACT_SCENE, nullptr);
        for (int frame = 1;; ++frame) {
            if (m_map != nullptr) {
                m_map->update(clMap::MAP_ALL);
            }
            m_scene->update(0.0f);
            const clMatrix& posture = m_scene->getBike(0)->getPostureMatrix();
            g_run->bike.push_back({posture.m[12], posture.m[13], posture.m[14]});
            if (frame == FRAMES) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            yield();
        }
    }

    void draw() override
    {
        if (m_map == nullptr) {
            m_map = std::make_unique<clMap>(COURSE, false);
            m_view = m_scene->createMMVIEW();
        }
        m_scene->setupMMVIEW(m_view.get());
        m_view->setupView();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_scene->setView();
        m_map->setupLight();
        clLightControl::getInstance()->setup();
        m_map->draw(clMap::MAP_ALL);
        m_scene->repairDraw();
        const stAttractTreeView view = TreeAttractView();
        g_run->road.push_back(PixelAt(view.start));
        // The wheel stands 400 behind the start with its hub 150 up; the sixth lamp of
        // its upright first spoke lies about 118 above the hub.
        g_run->lamp.push_back(PixelAt({view.start.x, 150.0f + 117.7f, view.start.z - 400.0f}));
        glDisable(GL_LIGHTING);
        m_scene->cutinDraw();
    }

private:
    std::unique_ptr<clScene> m_scene;
    std::unique_ptr<clMap> m_map;
    std::unique_ptr<clMMVIEW> m_view;
};

void StartAttract(clFiberManager& manager)
{
    AttractSequence* sequence = nullptr;
    if (manager.createFiber(&sequence, nullptr)) {
        manager.appendDrawList(sequence);
    }
}

bool Lit(const stPixel& p) { return p.r > 100 && p.g > 100 && p.b > 100; }
// A lamp's colour over the course's night sky, which its light is laid on: the lamp's own
// channel is the strongest.
bool Reddish(const stPixel& p) { return p.r > p.g + 60 && p.r > p.b + 60; }
bool Bluish(const stPixel& p) { return p.b > p.r + 60 && p.b > p.g + 60; }

TEST(AttractProgram, TheCourseAndTheSceneRunThroughTheFrameLoopAndTheProgramEndsInOrder)
{
    TempFolder folder;
    ScopedChdir chdir(folder.path());
    WriteRaceDataTree(folder.path());
    LinkProgramData(folder.path());
    std::filesystem::create_directory("save0");
    std::filesystem::create_directory("save1");
    FakeShell shell;
    FakeSoundService sound;
    FakeRaceService race;
    stAttractRun run;
    g_run = &run;
    cpu_set_t cpus{};
    sched_getaffinity(0, sizeof(cpus), &cpus);

    stSeqCreatorTable table{};
    for (tSeqCreator& entry : table.entry) {
        entry = &StartAttract;
    }
    const char* argv[] = {"a.elf", "-window"};
    testing::internal::CaptureStdout();
    const int status = AppMain(2, argv, table);
    testing::internal::GetCapturedStdout();
    sched_setaffinity(0, sizeof(cpus), &cpus);
    g_run = nullptr;

    EXPECT_EQ(status, 0);
    ASSERT_GE(run.bike.size(), static_cast<size_t>(FRAMES));
    ASSERT_GE(run.road.size(), 100u);
    // The bike rides its keys: 1 a frame along +z from 200 before the start.
    const stAttractTreeView view = TreeAttractView();
    for (size_t i = 0; i < static_cast<size_t>(FRAMES); ++i) {
        EXPECT_FLOAT_EQ(run.bike[i].x, view.start.x) << i;
        EXPECT_FLOAT_EQ(run.bike[i].z, view.start.z - 200.0f + static_cast<float>(i)) << i;
    }
    int lit = 0;
    for (const stPixel& p : run.road) {
        lit += Lit(p) ? 1 : 0;
    }
    EXPECT_EQ(lit, static_cast<int>(run.road.size())) << "the road under the course light";
    // The pattern's two frames light the lamps in colour 1 (red) and colour 3 (blue) by
    // turns, from the first update after the map was built (the first drawn frame shows
    // the lamps' first white).
    int changes = 0;
    for (size_t i = 2; i < run.lamp.size(); ++i) {
        const stPixel& a = run.lamp[i - 1];
        const stPixel& b = run.lamp[i];
        EXPECT_TRUE(Reddish(b) || Bluish(b)) << i << ": " << int(b.r) << "," << int(b.g) << "," << int(b.b);
        changes += (Reddish(a) && Bluish(b)) || (Bluish(a) && Reddish(b)) ? 1 : 0;
    }
    EXPECT_EQ(changes, static_cast<int>(run.lamp.size()) - 2);
}

}  // namespace
