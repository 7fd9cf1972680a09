#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clCourseCursor;
class clCourseHeader;
class clCourseMessage;
class clFiberManager;
class clLastClear;
class clMenu3DCourse;
class clMenuIcon;
class clMenuInformation;
class clSpriteAnime;
class clSpriteManager;

// The course select before each race: five course panels in a row, a cursor that
// steering moves among the courses that may be chosen, a turning 3D model of the course
// under the cursor, and START or the end of the time deciding. In a single race the
// courses cleared this credit cannot be chosen until all five have been (loop mode);
// after a won single race the course just won is shown first. The course goes into the
// work space; with the cabinet link this cabinet's menu record carries the course under
// the cursor every frame, scenes 12 and 13 (battle), and the decision sets the
// rubber-band switch (off when throttle and brake are both held fully).
//
// Where no course can be chosen (every course cleared while the loop count is still 0)
// the cursor stays where it is and the time still decides, on the work space's course.
// The three-star difficulty display is not shown: it has no pictures of its own.
class clSeqCourseSelectThread : public clFiber {
public:
    static constexpr int MUSIC = 11;
    static constexpr int CHANGE_SOUND = 131;
    static constexpr int DECISION_SOUND = 132;
    static constexpr int PROMPT_VOICE = 149;
    static constexpr int LOOP_PROMPT_VOICE = 207;
    static constexpr int CourseVoice[5] = {174, 177, 176, 175, 178};
    // The courses at the panel places 0..4, left to right.
    static constexpr int CursorList[5] = {4, 2, 0, 3, 1};
    static constexpr int CHOOSING_SCENE = 12;
    static constexpr int DECIDED_SCENE = 13;
    static constexpr int ICON_DELAY = 35;
    static constexpr int PREVIEW_DELAY = 50;
    static constexpr int PREVIEW_WAIT = 110;
    static constexpr float ALPHA_STEP = 0.033333335f;
    static constexpr int DECISION_ANIME = 145;
    static constexpr int DECIDED_FRAMES = 100;
    static constexpr int SPRITES = 100;
    static constexpr int INFORMATION_LAYOUT = 0;

    clSeqCourseSelectThread();
    ~clSeqCourseSelectThread() override;

    void run(void* arg);
    // The choosing, until START or the time decides; returns the course.
    int runSelect();
    // From panel place `place`, the nearest place in steps of `step` whose course may
    // be chosen, at most one round; `place` itself when there is none or `step` is 0.
    int searchCourse(int place, int step) const;
    // A linked agreement on the course, which `run` does not use: this cabinet shows
    // scene 13 with its course until every cabinet of its field does
    // (WaitForBattleField), then the panels and the preview move to the work space's
    // course. At once without a link.
    void waitBattle();
    void yield();
    void draw() override;

    int getCursor() const;
    int getDefault() const;
    bool isSelectable(int course) const;
    float getPreviewAlpha() const;
    int getPreviewDelay() const;
    const clMenu3DCourse& getPreview() const;
    const clMenuIcon& getIcons() const;
    const clCourseMessage& getMessage() const;
    const clCourseCursor& getCursorAnime() const;
    const clLastClear& getLastClear() const;
    const clCourseHeader& getHeader() const;
    const clSpriteAnime& getDecision() const;
    const clMenuInformation& getInformation() const;

private:
    struct stPimpl;
    void moveTo_(int course, int move);
    void wait_(int frames);

    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clSeqCourseSelectThread* seqCourseSelect(clFiberManager& manager);
