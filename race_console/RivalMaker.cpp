/*
 * Decides which runners get a marker and with which picture, and supplies the ghost's name, the
 * burning-turn pulse and a signed distance from the centre line. The choices read the work space
 * and lap records afresh on each call. The pulse alone keeps state: it carries its phase and speed
 * between frames and steps the marker's animation itself.
 */
#include "race_console/RivalMaker.h"

#include <cmath>

#include "common/sprite/clSpriteAnime.h"
#include "race/clLap.h"
#include "race/clRaceLink.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "race/setup/clCPUSetUp.h"

namespace nsRivalMaker {
namespace {

constexpr int OTHER_CABINET_UV = 220;
constexpr int TIME_ATTACK_UV = 221;
constexpr int BOSS_UV = 214;
constexpr int RIVAL_UV = 215;
constexpr int GUEST_RUNNER = 8;
constexpr uint32_t IDEOGRAPHIC_SPACE = 0x3000;

bool IsTimeAttackShown(const clWorkSpace& work, int runner, const clLap::_stlap& lap)
{
    const int playerLap = work.getLap();
    return (runner <= 1 || runner == playerLap) && work.isUseGhost() && lap.lap <= work.getMaxLap() && playerLap >= 1;
}

}  // namespace

int MarkerUV(int runner)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr) {
        return RIVAL_UV;
    }
    if (work->isBattle()) {
        // The bound of 4 keeps the index inside the picture table; other runners share one
        // picture.
        return runner < 4 && clRaceLink::isBattleMember(runner) ? PlayerNo[runner] : OTHER_CABINET_UV;
    }
    if (work->isTimeAttack()) {
        return runner == 1 ? GHOST_UV : TIME_ATTACK_UV;
    }
    // The boss number lies one below its runner: boss 0 is runner 1.
    if (work->getSingleLoop() >= 1 || runner == GUEST_RUNNER || runner == work->getBossNo() + 1) {
        return BOSS_UV;
    }
    return RIVAL_UV;
}

bool IsEligible(int runner)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clLap::_stlap* lap = clLap::searchStLap(runner);
    if (work == nullptr || lap == nullptr || runner == work->getActivePlayer()) {
        return false;
    }
    if (work->isTimeAttack()) {
        return IsTimeAttackShown(*work, runner, *lap);
    }
    if (work->isSingle() && work->getSingleLoop() < 1 && runner == GUEST_RUNNER) {
        return work->getGuestIncursion() && work->getLap() >= 2;
    }
    return true;
}

int NameLength(const clEntryName& name)
{
    // Padding is skipped from the end: three letters and two ideographic spaces give 3.
    for (int k = NAME_CHARS - 1; k >= 0; --k) {
        if (name.getChar(k) != IDEOGRAPHIC_SPACE) {
            return k + 1;
        }
    }
    return NAME_CHARS;
}

clEntryName GhostName()
{
    const clRankingDataManager* rankings = clRankingDataManager::getInstance();
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (rankings == nullptr || work == nullptr) {
        return tRankingRecordTA::makeDefault().getName();
    }
    return rankings->getDataTA(work->getCourse(), 0, clRankingDataManager::TYPE_MONTHLY).getName();
}

void stPulse::update(clSpriteAnime& anime, const stConsoleOtherParam& rider)
{
    if (state == 1) {
        if (rider.burningTurnCount < 1) {
            // Lets the running loop play out from its current frame instead of cutting it off.
            anime.setAnime(ANM_ONCE, anime.getFrame(), 0, 1);
            state = 2;
        } else {
            const int frames = anime.getFrames();
            // Level 2 gives speed 3 and skips 4 frames ahead, on top of the step below.
            int frame = anime.getFrame() + 2 * speed - 2;
            if (frame >= frames) {
                frame -= frames;
            }
            anime.setAnime(ANM_LOOP, frame, 0, 1);
        }
    }
    // A non-zero level starts over at frame 0, overriding whatever the branch above has set.
    if (rider.burningTurnLevel != 0) {
        state = 1;
        speed = rider.burningTurnLevel + 1;
        anime.setAnime(ANM_LOOP, 0, 0, 1);
    }
    anime.update();
}

}  // namespace nsRivalMaker

float getCenterLength(int point, stVector3 position)
{
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    if (setUp == nullptr || setUp->getLineData(false).point.empty()) {
        return 0.0f;
    }
    const auto& line = setUp->getLineData(false).point;
    const int n = static_cast<int>(line.size());
    // The double remainder also brings negative points into range: -1 of 100 becomes 99.
    const int k = ((point % n) + n) % n;
    const stVector3& a = line[static_cast<size_t>(k)];
    const stVector3& b = line[static_cast<size_t>((k + 1) % n)];
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float vx = position.x - a.x;
    const float vz = position.z - a.z;
    const float dd = dx * dx + dz * dz;
    // The foot of the perpendicular may lie beyond the segment's ends; a segment without length
    // measures from its first point.
    const float t = dd > 0.0f ? (dx * vx + dz * vz) / dd : 0.0f;
    const float ox = vx - dx * t;
    const float oz = vz - dz * t;
    const float length = std::sqrt(ox * ox + oz * oz);
    // For a line from (0, 0) to (10, 0), the position (5, -3) gives a negative cross product and
    // the result -3.
    return dx * vz - dz * vx < 0.0f ? -length : length;
}
