#pragma once

#include <span>

#include "seq/util/MenuTables.h"

// The tutorial's nine scenes: bike scenes, in which the naked bike rides on under the
// tutorial ghost's keys, alternate with text pages, on which the picture stands still
// while a title and a text animation step through their pages. Each scene is a list
// of page steps; the page machine goes through them.
namespace nsTutorial {

constexpr int SCENE_NUM = 9;

// One page step: the title's and the text's animation rows, the pictures the title's
// part 550 and the text's part 551 show, and the frames the step holds once both
// animations have ended.
struct stPageStep {
    int titleRow;
    int textRow;
    int titlePicture;
    int textPicture;
    int hold;
};

// A scene: its frame count (a bike scene rides one frame less) and whether the bike
// rides.
struct stSceneTimer {
    int frames;
    bool running;
};

// The seven page pictures.
inline constexpr int ReplaceID[] = {550, 551, 552, 553, 554, 555, 556};
constexpr int TITLE_PART = 550;
constexpr int TEXT_PART = 551;

namespace nsTitle {
inline constexpr stMenuAnimRow AnimData[] = {{2, 1, 1}, {4, 1, 15}, {4, 61, 14}, {6, 16, 29}};
}
namespace nsStr {
inline constexpr stMenuAnimRow AnimData[] = {{2, 1, 1}, {4, 1, 15}, {4, 61, 14}, {6, 16, 44}};
}

inline constexpr stSceneTimer TimerList[SCENE_NUM] = {{39, true}, {0, false},  {243, true}, {0, false}, {359, true},
                                                      {0, false}, {101, true}, {0, false},  {110, true}};

// The reading steps hold their page for a second.
constexpr int READ = 60;
inline constexpr stPageStep SceneNullData[] = {{0, 0, 550, 551, 0}};
inline constexpr stPageStep Scene0Data[] = {
    {0, 0, 550, 551, 0},    {1, 0, 550, 551, 0},    {3, 0, 550, 551, 0}, {3, 1, 550, 551, 0},
    {3, 3, 550, 551, READ}, {2, 2, 550, 551, 0},    {1, 0, 552, 553, 0}, {3, 0, 552, 553, 0},
    {3, 1, 552, 553, 0},    {3, 3, 552, 553, READ}, {3, 3, 552, 553, 0},
};
inline constexpr stPageStep Scene1Data[] = {{3, 3, 552, 553, 0}};
inline constexpr stPageStep Scene2Data[] = {
    {3, 2, 552, 553, 0}, {3, 1, 552, 554, 0}, {3, 3, 552, 554, READ}, {3, 3, 552, 554, 0}};
inline constexpr stPageStep Scene3Data[] = {{3, 3, 552, 554, 0}};
inline constexpr stPageStep Scene4Data[] = {
    {3, 2, 552, 554, 0}, {3, 1, 552, 555, 0}, {3, 3, 552, 555, READ}, {3, 3, 552, 555, 0}};
inline constexpr stPageStep Scene5Data[] = {{3, 3, 552, 555, 0}};
inline constexpr stPageStep Scene6Data[] = {
    {3, 2, 552, 555, 0}, {3, 1, 552, 556, 0}, {3, 3, 552, 556, READ}, {3, 3, 552, 556, 0}};
inline constexpr stPageStep Scene7Data[] = {{3, 3, 552, 556, 0}};

inline constexpr std::span<const stPageStep> SceneList[SCENE_NUM] = {
    SceneNullData, Scene0Data, Scene1Data, Scene2Data, Scene3Data, Scene4Data, Scene5Data, Scene6Data, Scene7Data};

// The page machine of one scene: the current step, held until both animations have
// played to their end and then for the step's hold frames, then the next step; done
// after the last.
class clPageMachine {
public:
    // Scene `scene` from its first step.
    void start(int scene);
    // One frame, told whether both animations have ended; true when a new step began
    // (the caller starts its animations).
    bool update(bool animationsEnded);

    bool isDone() const { return m_done; }
    int getScene() const { return m_scene; }
    int getStep() const { return m_step; }
    const stPageStep& current() const;

private:
    bool m_done = false;
    int m_scene = 0;
    int m_step = 0;
    int m_hold = 0;
};

}  // namespace nsTutorial
