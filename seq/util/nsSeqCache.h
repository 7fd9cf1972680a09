#pragma once

// Fixed lists of asset files that the game flow enters into the background file cache
// before a screen or a race needs them, so that loading overlaps the screen before. The
// paths are relative to the working folder: "data/texture/" and "data/sprite/us/resource/"
// (".dds"), "data/model/" and "data/motion/" (".bin"), "data/anime/us/resource/" (".anm").
// Each Entry function enters its lists in order under the caller's key
// (clFileCacheManager::entry); the caller then waits for or starts the loader. Without a
// file cache nothing is entered; a file that is missing is the cache's concern.
namespace nsSeqCache {

// The screens whose lists nsSeqList::SeqList holds, by key.
enum emCacheID {
    CACHE_ATTRACT = 0,
    CACHE_BIKE_SELECT = 1,
    CACHE_SELECT = 2,
    CACHE_RANKING = 3,
    CACHE_ID_NUM = 4,
};

constexpr int CONSOLE_TYPE_NUM = 4;
constexpr int COURSE_NUM = 5;
constexpr int BIKE_NUM = 5;
// A bike's lists: 0 its riders' motions and effects, 1..3 the player's, the boss rival's
// and a minor rival's colours.
constexpr int BIKE_LIST_NUM = 4;

struct stFileList {
    const char* const* file;
    int count;
};

// By race console type: single race, time attack, battle, tutorial.
extern const stFileList ConsoleList[CONSOLE_TYPE_NUM];
extern const stFileList CommonList;
extern const stFileList CourseList[COURSE_NUM];
extern const stFileList OthercarList;
extern const stFileList ObstacleList;
// The cut-in and result images of the course's rival bike.
extern const stFileList CutinList[COURSE_NUM];
extern const stFileList BikeList[BIKE_NUM][BIKE_LIST_NUM];

// SeqList entry `id` under key `id`; an id outside 0..3 enters nothing.
void EntryCache(int id);
// The common list, the course's list, then the traffic, obstacle and cut-in lists as
// asked. A course outside 0..4 enters no course and no cut-in list.
void EntryBase(int course, bool othercar, bool obstacle, bool cutin, int key);
// The bike's list 0, then its colour's list: colours 0 and 1 (both the player's) list 1,
// 2 list 2, 3 list 3. Another colour prints "bike:<bike>, color:<colour>" and enters no
// colour list. A bike outside 0..4 enters nothing.
void EntryBike(int bike, int colour, int key);
// The console type's list; a type outside 0..3 enters nothing.
void EntryConsole(int type, int key);

}  // namespace nsSeqCache
