#pragma once

#include <memory>

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteMask.h"
#include "common/sprite/clSpriteMaskAnime.h"
#include "race/clWorkSpace.h"
#include "seq/util/MenuTables.h"
#include "seq/util/clMenuTimer.h"

class clSpriteManager;

// The course select's tables, by course 0..4 unless named by bike type.
namespace nsCourseInfo {
inline constexpr int MesReplaceID[5][2] = {{1588, 1562}, {1640, 1626}, {1563, 1495}, {1627, 1605}, {1628, 1606}};
// The three-star difficulty of each course; not shown (see clSeqCourseSelectThread).
inline constexpr int Difficulty[5] = {2, 1, 1, 2, 3};
}  // namespace nsCourseInfo

namespace nsIcon {
inline constexpr int QuatBaseReplaceID[5][2] = {{1387, 1388}, {1390, 1391}, {1378, 1379}, {1381, 1382}, {1384, 1385}};
inline constexpr int VSBaseReplaceID[5] = {1114, 1115, 1057, 1112, 1113};
inline constexpr int MonthlyBaseReplaceID[5] = {1411, 1412, 1121, 1409, 1410};
inline constexpr int ClearBikeBaseReplaceID[5] = {878, 879, 877, 880, 876};
inline constexpr int TABikeBaseReplaceID[5] = {1355, 1356, 1354, 1357, 1353};
inline constexpr int OtherBackReplaceID[5][2] = {{1064, 1361}, {1406, 1564}, {883, 1360}, {1358, 1512}, {1359, 1513}};
inline constexpr int ExpartFrontEraseID[5][4] = {{1062, 1355, 784, 1114},
                                                 {1061, 1356, 785, 1115},
                                                 {1059, 1354, 783, 1057},
                                                 {1063, 1357, 786, 1112},
                                                 {1058, 1353, 782, 1113}};
inline constexpr int OtherFrontReplaceID[5][8] = {{1407, 1062, 1408, 784, 1355, 1387, 1388, 1106},
                                                  {1589, 1061, 1590, 785, 1356, 1390, 1391, 1350},
                                                  {1362, 1059, 1363, 783, 1354, 1378, 1379, 1105},
                                                  {1565, 1063, 1566, 786, 1357, 1381, 1382, 1351},
                                                  {1567, 1058, 1568, 782, 1353, 1384, 1385, 1107}};
inline constexpr int TANameBaseReplaceID[5][5] = {{1323, 1324, 1325, 1386, 1326},
                                                  {1334, 1335, 1336, 1389, 1337},
                                                  {1290, 1291, 1292, 1377, 1293},
                                                  {1301, 1302, 1303, 1380, 1304},
                                                  {1312, 1313, 1314, 1383, 1315}};
inline constexpr int TATimeBaseReplaceID[5][7] = {{1316, 1317, 1318, 1319, 1320, 1321, 1322},
                                                  {1327, 1328, 1329, 1330, 1331, 1332, 1333},
                                                  {1283, 1284, 1285, 1286, 1287, 1288, 1289},
                                                  {1294, 1295, 1296, 1297, 1298, 1299, 1300},
                                                  {1305, 1306, 1307, 1308, 1309, 1310, 1311}};
// By bike type.
inline constexpr int ClearBikeReplaceID[5] = {878, 880, 877, 876, 879};
inline constexpr int TABikeReplaceID[5] = {1355, 1357, 1354, 1353, 1356};
// Rows: intro, idle, idle selected, selecting.
inline constexpr stMenuAnimRow AnimData[4] = {{4, 1, 14}, {6, 101, 59}, {6, 201, 59}, {4, 186, 14}};
}  // namespace nsIcon

namespace nsCursor {
// Per course: the move segment and the idle segment.
inline constexpr stMenuAnimRow AnimData[5][2] = {{{4, 101, 9}, {6, 111, 59}},
                                                 {{4, 401, 9}, {6, 411, 59}},
                                                 {{4, 1, 9}, {6, 11, 59}},
                                                 {{4, 201, 9}, {6, 211, 59}},
                                                 {{4, 301, 9}, {6, 311, 59}}};
}  // namespace nsCursor

namespace nsLastClear {
inline constexpr stMenuAnimRow AnimData[5] = {{4, 151, 129}, {4, 601, 129}, {4, 1, 129}, {4, 301, 129}, {4, 451, 129}};
// By bike type.
inline constexpr int FrontReplaceID[5] = {878, 880, 877, 876, 879};
inline constexpr int ImageReplaceID[5] = {1118, 1120, 1117, 1116, 1119};
}  // namespace nsLastClear

namespace nsDecide {
// By bike type: the rival's bike on the decision panel.
inline constexpr int ReplaceID[5] = {434, 436, 433, 432, 435};
}  // namespace nsDecide

// The five course panels of the course select. Each shows its course's pictures (the
// others' parts hidden), the player's current bike on a course cleared before, and in
// time attack the month's best record, whose name and time show on the selected panel
// only. They appear after a delay; the selected one plays its selecting segment.
class clMenuIcon {
public:
    class clIcon {
    public:
        enum emState { STATE_WAITING = 0, STATE_INTRO = 1, STATE_IDLE = 2, STATE_SELECTING = 3 };
        static constexpr int ANIME_A = 149;
        static constexpr int ANIME_B[3] = {146, 147, 148};
        static constexpr int FONT = 11;

        clIcon();
        void init(int course, int bike, emGameModeID mode, bool cleared, bool loop, clSpriteManager* list);
        // Every panel's intro; the selected one plays its selecting segment instead.
        void start(bool selected);
        void select(bool selected);
        void update();
        void drawA() { m_a.draw(); }
        void drawB() { m_b.draw(); }
        void drawRecord();

        int getCourse() const { return m_course; }
        int getState() const { return m_state; }
        bool isSelected() const { return m_selected; }
        const clSpriteAnime& getA() const { return m_a; }
        const clSpriteAnime& getB() const { return m_b; }
        const clSpriteFont& getName(int i) const { return m_name[i]; }
        const clSpriteFont& getTime(int i) const { return m_time[i]; }

    private:
        void play_(int state, const stMenuAnimRow& row);
        void setRecord_(int course);

        int m_course = 0;
        int m_state = STATE_WAITING;
        bool m_selected = false;
        clSpriteAnime m_a;
        clSpriteAnime m_b;
        clSpriteFont m_name[5];
        clSpriteFont m_time[7];
    };

    clIcon m_icons[5];
};

// The message under the course panels: the course's two messages, rolling over to the
// next course's on a change; in loop mode a fixed pair of messages instead.
class clCourseMessage {
public:
    static constexpr int ANIME = 156;

    void init(int course, emGameModeID mode, bool loop, clSpriteManager* list);
    void change(int from, int to);
    void update();
    void draw();

    const clSpriteAnime& getAnime(int i) const { return m_anime[i]; }

private:
    int m_course = 0;
    bool m_battle = false;
    bool m_loop = false;
    int m_state = 0;
    clSpriteAnime m_anime[2];
};

// The cursor over the course panels: it appears after a delay, moves to a course and
// idles there; its arrows are hidden when it cannot move.
class clCourseCursor {
public:
    static constexpr int START_DELAY = 50;

    void init(bool battle, clSpriteManager* list);
    void start(int course);
    void move(int course);
    void hideArrows();
    void update();
    void draw();

    bool isOn() const { return m_on; }
    int getState() const { return m_state; }
    int getCourse() const { return m_course; }
    const clSpriteAnime& getAnime(int i) const { return m_anime[i]; }

private:
    bool m_on = false;
    int m_delay = START_DELAY;
    int m_state = 0;
    int m_course = 0;
    clSpriteAnime m_anime[2];
};

// The sequence after a won single race: the course just won with the player's bike.
class clLastClear {
public:
    void init(clSpriteManager* list);
    void start(int course, int bike);
    void update();
    // The masked picture goes into the same list.
    void draw(clSpriteManager* list);

    bool isRunning() const { return m_running; }
    bool isEnded() const { return m_ended; }
    const clSpriteAnime& getFront() const { return m_front; }

private:
    bool m_running = false;
    bool m_ended = false;
    int m_course = 0;
    clSpriteAnime m_back;
    clSpriteAnime m_front;
    clSpriteMaskAnime m_masked;
};

// The header: the looping background, the title with the player's bike placed by its
// locator, and the countdown placed by its locator.
class clCourseHeader {
public:
    void init(int bike, bool loop, float seconds, clSpriteManager* list);
    void update();
    void drawBackground() { m_background.draw(); }
    void drawTitle();
    // The locators and the countdown, into the frame's normal list.
    void drawLocators();
    void drawTimer();

    clMenuTimer& timer() { return m_timer; }
    const clSpriteAnime& getBackground() const { return m_background; }
    const clSpriteAnime& getTitle() const { return m_title; }

private:
    clSpriteAnime m_background;
    clSpriteAnime m_title;
    bool m_title_looping = false;
    clSpriteAnime m_title_locator;
    clSpriteAnimeDummyBox m_title_box;
    clMenuTimer m_timer;
    clSpriteAnime m_timer_locator;
    clSpriteAnimeDummyBox m_timer_box;
};
