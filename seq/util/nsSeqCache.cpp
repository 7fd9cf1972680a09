/*
 * Hands lists of files to the file cache under a key, choosing the lists by sequence id, course,
 * bike, colour or console type. Enter does nothing when there is no cache manager, and an index
 * outside its table is skipped instead of read.
 */
#include "seq/util/nsSeqCache.h"

#include <iostream>

#include "common/file/clFileCacheManager.h"
#include "seq/util/nsSeqList.h"

namespace {

void Enter(const nsSeqCache::stFileList& list, int key)
{
    clFileCacheManager* cache = clFileCacheManager::getInstance();
    if (cache == nullptr) {
        return;
    }
    for (int i = 0; i < list.count; ++i) {
        cache->entry(list.file[i], key);
    }
}

bool Within(int value, int count) { return value >= 0 && value < count; }

}  // namespace

void nsSeqCache::EntryCache(int id)
{
    if (Within(id, CACHE_ID_NUM)) {
        Enter(nsSeqList::SeqList[id], id);
    }
}

void nsSeqCache::EntryBase(int course, bool othercar, bool obstacle, bool cutin, int key)
{
    const bool known = Within(course, COURSE_NUM);
    Enter(CommonList, key);
    // An unknown course still gets the common, other-car and obstacle files.
    if (known) {
        Enter(CourseList[course], key);
    }
    if (othercar) {
        Enter(OthercarList, key);
    }
    if (obstacle) {
        Enter(ObstacleList, key);
    }
    if (cutin && known) {
        Enter(CutinList[course], key);
    }
}

void nsSeqCache::EntryBike(int bike, int colour, int key)
{
    if (!Within(bike, BIKE_NUM)) {
        return;
    }
    // List 0 is entered whatever the colour and before it is checked, so an unknown colour still
    // leaves these files entered.
    Enter(BikeList[bike][0], key);
    // Colours 0 and 1 are both the player's.
    const int list = colour == 0 ? 1 : colour;
    if (list < 1 || list >= BIKE_LIST_NUM) {
        std::cout << "bike:" << bike << ", color:" << colour << std::endl;
        return;
    }
    Enter(BikeList[bike][list], key);
}

void nsSeqCache::EntryConsole(int type, int key)
{
    if (Within(type, CONSOLE_TYPE_NUM)) {
        Enter(ConsoleList[type], key);
    }
}
