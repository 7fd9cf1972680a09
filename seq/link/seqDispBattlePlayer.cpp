/*
 * Presents the riders of a linked battle before the race. run waits in turn for the members, a
 * pause, the course and another pause, then copies the master's decision into the work space and
 * keeps the line-up on screen for its set time. Meanwhile yield turns each waiting slot into a
 * shown one as soon as its cabinet's record has arrived; slots still empty when the course is
 * called become CPU riders. The waits share waitFor_, and when one ends with anything but GO_ON,
 * the screen fades out early.
 */
#include "seq/link/seqDispBattlePlayer.h"

#include <array>
#include <vector>

#include "audio/SndInterface.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/lua/clConfig.h"
#include "common/sprite/clImageResourceManager.h"
#include "network/clBattle.h"
#include "network/clBattleWaits.h"
#include "race/clEffBikeType.h"
#include "race/clEffCourseType.h"
#include "race/clWorkSpace.h"
#include "seq/attract/AttractSteps.h"
#include "seq/link/clLinkSeatPanel.h"
#include "seq/link/clLinkStage.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"

using namespace nsAttractSteps;
using tThread = clSeqDispBattlePlayerThread;

namespace {

constexpr int SEAT_NUM = 4;
constexpr int PlayerYouReplaceID[SEAT_NUM] = {1074, 1075, 1076, 1077};
constexpr int PlayerReplaceID[SEAT_NUM] = {1433, 1434, 1435, 1436};
constexpr int PlayerCPUReplaceID[SEAT_NUM] = {1069, 1070, 1071, 1072};
constexpr int BikeCPUReplaceID[5] = {1369, 1371, 1368, 1367, 1370};
constexpr int StageHiddenParts[] = {clLinkStage::ARRIVAL_PART};
constexpr int WAITING_FIRST = 101;
constexpr int SHOWN_FIRST = 1;
constexpr int LAP_BASE = 3;
// The last screen of a battle's race: its end.
constexpr int SCENE_RACE_END = 20;

// Whether a cabinet's record shows it on the line-up or past it in its battle (its tips,
// its race): a cabinet that looks first once the others have gone on to their races
// never sees them on the line-up itself.
bool HasArrived(const _battlemenudata& record)
{
    const int scene = record.getScene();
    return scene >= tThread::SCENE && scene <= SCENE_RACE_END;
}

bool StartPressed()
{
    const clInputDevice* input = clInputDevice::getInstance();
    // Without an input device this counts as not pressed, so a lone wait then runs its full
    // length.
    return input != nullptr && input->getTrigger(nsInputBit::VIEW_CHANGE, clInputDevice::BACKEND_ALL);
}

int RivalBike(int course)
{
    const clEffBikeType* bike = clEffCourseType(MenuTableIndex(course)).getRivalBike();
    // A course without a rival bike falls back to index 0, which keeps the result usable as an
    // index into BikeCPUReplaceID.
    return bike != nullptr ? bike->getIndex() : 0;
}

}  // namespace

struct clSeqDispBattlePlayerThread::stSlot {
    explicit stSlot(int seat) : sprites(seat, PANEL_ANIME) {}
    int state = SLOT_WAITING;
    bool member = false;
    bool own = false;
    clLinkSeatPanel sprites;

    // Seat 2 gives picture 1076 on the cabinet it belongs to and 1435 on the others.
    int plate() const
    {
        const int seat = sprites.getSeat();
        return own ? PlayerYouReplaceID[seat] : PlayerReplaceID[seat];
    }
};

struct clSeqDispBattlePlayerThread::stPimpl {
    clLinkStage stage{StageHiddenParts};
    std::array<stSlot, SEAT_NUM> slots{stSlot(0), stSlot(1), stSlot(2), stSlot(3)};
    // The picture numbers the constructor loads, kept so that the destructor frees the same list,
    // entry for entry.
    std::vector<int> images;
};

clSeqDispBattlePlayerThread::clSeqDispBattlePlayerThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    clBattle* battle = clBattle::getInstance();
    for (stSlot& slot : p.slots) {
        const int seat = slot.sprites.getSeat();
        clSpriteAnime& panel = slot.sprites.panel();
        // Membership is noted here once and later changed only by showCpuSlots_. Without a battle
        // state no slot is a member or this cabinet's own.
        slot.member = battle != nullptr && battle->isFieldMember(seat);
        slot.own = battle != nullptr && battle->getPCBID() == seat;
        if (slot.member) {
            panel.setImageReplace(PLAYER_PART, slot.plate());
        } else {
            // The plate stays empty until the slot is shown, when the CPU plate is put in.
            EmptyParts(panel, std::array{PLAYER_PART, NAME_PART});
        }
        panel.setImageReplace(clLinkSeatPanel::FRAME_PART, clLinkSeatPanel::FrameReplaceID[seat]);
        slot.sprites.showRange(WAITING_FIRST);
        panel.loadSprite();
        p.images.push_back(slot.member ? slot.plate() : PlayerCPUReplaceID[seat]);
        p.images.push_back(clLinkSeatPanel::FrameReplaceID[seat]);
    }
    p.images.insert(p.images.end(), std::begin(clLinkSeatPanel::BikeReplaceID),
                    std::end(clLinkSeatPanel::BikeReplaceID));
    p.images.insert(p.images.end(), std::begin(BikeCPUReplaceID), std::end(BikeCPUReplaceID));
    p.images.insert(p.images.end(), std::begin(clLinkSeatPanel::WinReplaceID), std::end(clLinkSeatPanel::WinReplaceID));
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (int image : p.images) {
            images->load(image, false);
        }
    }
    if (battle != nullptr) {
        // HasArrived looks for this scene in a cabinet's record, so setting it is what reports
        // this cabinet as present. It comes after the panels are built and the pictures requested.
        battle->setScene(SCENE);
        const clWorkSpace* work = clWorkSpace::getInstance();
        // This is just the cabinet's own switch; the setting the race uses is read from the
        // master's record in takeResults_.
        battle->getMenuData().setRubberBand(work != nullptr && work->isRubberSwitch());
    }
}

clSeqDispBattlePlayerThread::~clSeqDispBattlePlayerThread()
{
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (int image : m_pimpl->images) {
            images->free(image, true);
        }
    }
}

template <class tAsk>
bool clSeqDispBattlePlayerThread::waitFor_(tAsk ask)
{
    for (;;) {
        const clBattleWaits::emAnswer answer = ask();
        if (answer != clBattleWaits::WAIT) {
            return answer == clBattleWaits::GO_ON;
        }
        yield();
    }
}

template <class tShown>
bool clSeqDispBattlePlayerThread::showFor_(tShown shown)
{
    clBattle* battle = clBattle::getInstance();
    return waitFor_([battle, &shown] {
        if (battle == nullptr) {
            return shown() ? clBattleWaits::GO_ON : clBattleWaits::WAIT;
        }
        return clBattleWaits(*battle).lineUp(shown());
    });
}

bool clSeqDispBattlePlayerThread::pause_(int frames)
{
    // The old value is compared, so without a battle state a count of 2 answers no, no, yes and
    // yields twice. Capturing the parameter by reference is sound because showFor_ returns before
    // it goes out of scope.
    return showFor_([&frames] { return frames-- == 0; });
}

void clSeqDispBattlePlayerThread::waitStart_()
{
    // The button is tested before each yield, so a press seen in the first round ends the wait
    // without a frame passing.
    for (int frame = 0; frame < LONE_WAIT_FRAMES && !StartPressed(); ++frame) {
        yield();
    }
}

bool clSeqDispBattlePlayerThread::waitMembers_()
{
    // With no battle state there is nobody to wait for, so the start button or the time limit
    // moves the screen on, and the result is never false.
    clBattle* battle = clBattle::getInstance();
    if (battle == nullptr) {
        waitStart_();
        return true;
    }
    return waitFor_([battle] { return clBattleWaits(*battle).lineUpArrivals(); });
}

bool clSeqDispBattlePlayerThread::waitCourse_()
{
    clBattle* battle = clBattle::getInstance();
    if (battle == nullptr) {
        waitStart_();
        return true;
    }
    return waitFor_([battle] { return clBattleWaits(*battle).course(); });
}

void clSeqDispBattlePlayerThread::run(void*)
{
    FadeScreenOver(0.0f, 1.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    // The chain stops at the first wait that fails, and the later ones are not begun. Leaving here
    // skips takeResults_, so the work space keeps its former course, laps and bikes.
    if (!waitMembers_() || !pause_(PAUSE_FRAMES) || !waitCourse_() || !pause_(PAUSE_FRAMES)) {
        fadeOut_();
        return;
    }
    // This has to follow waitCourse_, because it reads the course, laps and rubber band out of the
    // master's record.
    takeResults_();
    clScreenTime time(clConfig::getSeqTimer().m_battle_player);
    const bool shown = showFor_([&time] {
        // The time is tested before this frame is counted, so the frame being judged does not
        // shorten its own display.
        const bool over = !time.showing();
        time.count();
        return over;
    });
    if (!shown) {
        fadeOut_();
        return;
    }
    fadeOut_();
    clWorkSpace* work = clWorkSpace::getInstance();
    // The stream is stopped only after a complete line-up in battle mode; both early exits above
    // return before this point and leave it playing as it was.
    if (work != nullptr && work->getGameMode() == GAME_MODE_BATTLE) {
        nsAudio::SNDStreamSetLoop(false);
        nsAudio::SNDStreamStop();
    }
}

void clSeqDispBattlePlayerThread::fadeOut_()
{
    FadeScreenOver(1.0f, 0.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
}

// The master's decision into the work space: the course, the laps, the rubber band, and
// every slot's bike (the players' own, the course's rival bike in an empty slot).
void clSeqDispBattlePlayerThread::takeResults_()
{
    clBattle* battle = clBattle::getInstance();
    int course = 0;
    // These defaults stand when there is no battle state: course 0, code 0, which becomes 3 laps,
    // and no rubber band.
    int lapCode = 0;
    bool rubber = false;
    if (battle != nullptr) {
        const _battlemenumaster& master = battle->getReciveMenuMaster();
        course = master.getCourse();
        lapCode = master.getLapCode();
        rubber = master.isRubberBand();
        // The decision goes back into this cabinet's own record; the battle information page takes
        // a battle's course from such a seat record.
        battle->getMenuData().setCourse(course);
    }
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        // The battle test sits in the loop condition, so without a battle state the bikes in the
        // work space are left alone while course, laps and rubber band are still set.
        for (int seat = 0; battle != nullptr && seat < SEAT_NUM; ++seat) {
            const _battlemenudata& record = battle->getReciveMenuData(seat);
            // The battle is asked anew here instead of using the slot's own flag, which dates from
            // the constructor and is not corrected until showCpuSlots_ runs below.
            if (battle->isMember(seat)) {
                work->setBattlePlayerBike(seat, MenuTableIndex(record.getBikeType()), record.getBikeColor());
            } else {
                work->setBattlePlayerBike(seat, RivalBike(course), CPU_COLOUR);
            }
        }
        work->setCourse(MenuTableIndex(course));
        // The master sends a code and not a lap count: code 0 means 3 laps and code 2 means 5.
        work->setBattleMaxLap(lapCode + LAP_BASE);
        work->setUseRubber(rubber);
    }
    callCourse_(course, rubber);
}

void clSeqDispBattlePlayerThread::callCourse_(int course, bool rubber)
{
    // With the rubber band off, the same call is played whatever the course; the course's own call
    // is heard only with it on.
    PlayOneshot(rubber ? CourseCall[MenuTableIndex(course)] : NO_RUBBER_CALL);
    m_pimpl->stage.arrive(course);
    showCpuSlots_(course);
}

// The empty slots, and those of members that left the battle, become CPU riders on the
// course's rival bike, as they race.
void clSeqDispBattlePlayerThread::showCpuSlots_(int course)
{
    const clBattle* battle = clBattle::getInstance();
    const int bike = RivalBike(course);
    for (stSlot& slot : m_pimpl->slots) {
        const int seat = slot.sprites.getSeat();
        // Three cases part here. A member that has left is turned into a CPU rider even if its
        // panel is already showing. A member still in the battle is skipped, so if it is waiting,
        // yield can still show it when its record arrives. An empty slot is converted only while
        // it waits, so one already shown from a record is not touched.
        const bool left = slot.member && battle != nullptr && battle->hasLeft(seat);
        if (left) {
            slot.member = false;
            // The panel may be playing the one-win animation, so it goes back to the plain one
            // before the CPU pictures are put in.
            slot.sprites.setPanelAnime(PANEL_ANIME);
            EmptyParts(slot.sprites.panel(), std::array{NAME_PART});
        } else if (slot.member || slot.state != SLOT_WAITING) {
            continue;
        }
        clSpriteAnime& panel = slot.sprites.panel();
        panel.setImageReplace(PLAYER_PART, PlayerCPUReplaceID[seat]);
        panel.setImageReplace(clLinkSeatPanel::BIKE_PART, BikeCPUReplaceID[bike]);
        // Zero empties the digits and the mark, which takes away the wins of a member that left.
        slot.sprites.showWins(0);
        slot.state = SLOT_SHOWN;
        slot.sprites.showRange(SHOWN_FIRST);
    }
}

// A slot whose cabinet has reached the line-up: its plate, bike and wins.
void clSeqDispBattlePlayerThread::showSlot_(stSlot& slot, const _battlemenudata& record)
{
    clSpriteAnime& panel = slot.sprites.panel();
    const int seat = slot.sprites.getSeat();
    const int bike = MenuTableIndex(record.getBikeType());
    const int wins = record.getWinCount();
    // The change of animation comes first because it starts the new file as a whole loop; the
    // showRange call at the end then selects the shown range in whichever file is playing. Any
    // count other than 1 keeps the current animation.
    if (wins == 1) {
        slot.sprites.setPanelAnime(ONE_WIN_PANEL_ANIME);
        if (slot.member) {
            panel.setImageReplace(PLAYER_PART, slot.plate());
        } else {
            EmptyParts(panel, std::array{NAME_PART});
        }
        panel.setImageReplace(clLinkSeatPanel::FRAME_PART, clLinkSeatPanel::FrameReplaceID[seat]);
    }
    if (slot.member) {
        panel.setImageReplace(clLinkSeatPanel::BIKE_PART, clLinkSeatPanel::BikeReplaceID[bike]);
    } else {
        // A slot that is not a member still takes its bike from the record, but with the CPU
        // versions of the plate and bike pictures.
        panel.setImageReplace(PLAYER_PART, PlayerCPUReplaceID[seat]);
        panel.setImageReplace(clLinkSeatPanel::BIKE_PART, BikeCPUReplaceID[bike]);
    }
    slot.sprites.showWins(wins);
    // Leaving SLOT_WAITING is what keeps yield from calling this again each frame and restarting
    // the panel.
    slot.state = SLOT_SHOWN;
    slot.sprites.showRange(SHOWN_FIRST);
}

void clSeqDispBattlePlayerThread::yield()
{
    stPimpl& p = *m_pimpl;
    p.stage.update();
    const clBattle* battle = clBattle::getInstance();
    for (stSlot& slot : p.slots) {
        const int seat = slot.sprites.getSeat();
        // The slot is filled before its sprites advance, so it is updated with the new pictures in
        // the same frame. This cabinet's own slot takes the same path and appears once its own
        // record shows the scene.
        if (battle != nullptr && slot.state == SLOT_WAITING && HasArrived(battle->getReciveMenuData(seat))) {
            showSlot_(slot, battle->getReciveMenuData(seat));
        }
        slot.sprites.update();
    }
    // Control goes back through the base class by name; an unqualified call would recurse into
    // this method.
    clFiber::yield();
}

void clSeqDispBattlePlayerThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.stage.draw();
    for (stSlot& slot : p.slots) {
        slot.sprites.draw();
    }
}

int clSeqDispBattlePlayerThread::getSlotState(int seat) const
{
    // A seat outside 0 to 3 throws instead of reading past the array.
    return m_pimpl->slots.at(static_cast<std::size_t>(seat)).state;
}

const clSpriteAnime& clSeqDispBattlePlayerThread::getPanel(int seat) const
{
    return m_pimpl->slots.at(static_cast<std::size_t>(seat)).sprites.panel();
}

int clSeqDispBattlePlayerThread::getPanelAnime(int seat) const
{
    return m_pimpl->slots.at(static_cast<std::size_t>(seat)).sprites.getPanelAnime();
}

int clSeqDispBattlePlayerThread::getStageState() const { return m_pimpl->stage.getState(); }

clFiber* seqDispBattlePlayer(clFiberManager& manager) { return CreateScreen<clSeqDispBattlePlayerThread>(manager); }
