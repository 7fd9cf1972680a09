/*
 * Runs one sprite through three states: a waiting loop, a one-shot arrival and the course loop.
 * show jumps straight to the loop, while arrive plays the one-shot first and update switches over
 * when it has ended. The constructor loads the ten course pictures and the destructor frees the
 * same table, so the two must go on using one list.
 */
#include "seq/link/clLinkStage.h"

#include "common/sprite/clImageResourceManager.h"
#include "seq/util/MenuSprite.h"

namespace {

// Parts and pictures pair by column: course 0 puts picture 1516 on part 1419 and picture 1596 on
// part 1573.
constexpr int COURSE_PARTS[2] = {1419, 1573};
// The two pictures of each course.
constexpr int ReplaceID[clLinkStage::COURSE_NUM][2] = {
    {1516, 1596}, {1608, 1645}, {1419, 1573}, {1593, 1633}, {1594, 1634}};

constexpr stMenuAnimRow WAITING = {ANM_LOOP, 101, 99};
constexpr stMenuAnimRow SHOWING = {ANM_LOOP, 1, 99};
constexpr stMenuAnimRow ARRIVING = {ANM_ONCE, 201, 19};

template <class tAction>
void ForEachCourseImage(tAction action)
{
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (const auto& pair : ReplaceID) {
            for (int image : pair) {
                action(*images, image);
            }
        }
    }
}

}  // namespace

clLinkStage::clLinkStage(std::span<const int> hidden)
{
    PlayFile(m_sprite, ANIME, MENU_LOOP_WHOLE);
    EmptyParts(m_sprite, hidden);
    PlayRow(m_sprite, WAITING);
    ForEachCourseImage([](clImageResourceManager& images, int image) { images.load(image, false); });
}

clLinkStage::~clLinkStage()
{
    ForEachCourseImage([](clImageResourceManager& images, int image) { images.free(image, true); });
}

void clLinkStage::show(int course)
{
    setCourse_(course);
    PlayRow(m_sprite, SHOWING);
    m_state = COURSE;
}

void clLinkStage::arrive(int course)
{
    setCourse_(course);
    PlayRow(m_sprite, ARRIVING);
    m_sprite.setImageReplace(ARRIVAL_PART, 0);
    m_state = ARRIVAL;
}

void clLinkStage::update()
{
    // The state test keeps the two looping rows from being restarted here.
    if (m_state == ARRIVAL && SegmentEnded(m_sprite)) {
        PlayRow(m_sprite, SHOWING);
        m_state = COURSE;
    }
    m_sprite.update();
}

void clLinkStage::setCourse_(int course)
{
    const int index = MenuTableIndex(course);
    for (int k = 0; k < 2; ++k) {
        m_sprite.setImageReplace(COURSE_PARTS[k], ReplaceID[index][k]);
    }
}
