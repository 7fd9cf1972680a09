// One credit played through the whole program on a fresh copy of the generated data tree,
// as a player at the cabinet would play it: the program's own sequence table and game
// flow in the real frame loop, the I/O board simulated on a pseudo-terminal and read
// through the program's own board layer and input device, the player's hands on the
// board's inputs. The attract loop runs its first screens unattended, the maker logo,
// the attract film, the title, the tutorial, the second title and the demo race, each
// the screen itself, the film's cut-in showing its picture in
// grey away from its 2D and the demo race its road; coins go into the board's counter
// during the demo race; time attack is chosen at the mode
// select by leaning right; the bike is chosen by steering and START, the transmission,
// course and ghost by START; the race is ridden along the course's line to the goal,
// braked once on the way; the name is spelled with the steering and decided with START;
// the continue offer runs out. The credit must go
// through each of its screens in order back to the attract loop, leave its records in
// both save folders, leave the matrix stacks as each frame's drawing found them, and show
// what a player sees, read back from the drawn frames: each screen's picture once (kept
// in SHOT_DIR when that is set); in the race, road on every 60th drawn frame and, from
// there on, the first ghost that comes into view drawn where the camera projects it, the
// HUD's race time counting with the work space's, its speed digits rising with the
// throttle and falling with the brake; at the goal the run's lap and total times on the
// board; on the ranking page the spelled name in the letters drawn for the run's place.
// The lamps the board is sent follow the screens. The frame loop runs on a
// clock of its own on which every drawn frame takes DRAWN_FRAME_TURNS frame times, so
// that it draws one frame in that many, however fast or slow the machine, and no faster
// than the board answers; the board link's waits last until the simulated board has
// answered, not for a time (`RunGameOnBoard`).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/file/clFileSaveSystem.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDeviceJamma.h"
#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "race/GhostFile.h"
#include "race/clGhostManager.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "seq/attract/seqAttract.h"
#include "seq/attract/seqLogo.h"
#include "seq/attract/seqTutorial.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/race/clSeqPlayDemoSingle.h"
#include "seq/race/clSeqRaceTimeAttackThread.h"
#include "seq/seqNameEntry.h"
#include "seq/seqRanking.h"
#include "seq/title/seqTitle.h"
#include "seq/util/RankingTables.h"
#include "seq/util/clMenuWindow.h"
#include "seq/util/clRankBarList.h"
#include "seqCreatorList.h"
#include "tests/support/common/BoardLamps.h"
#include "tests/support/common/BoardPress.h"
#include "tests/support/common/DrawnGlyphs.h"
#include "tests/support/common/DrawnText.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/RasterDiscard.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/common/SpriteProbe.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/DemoLineRider.h"
#include "tests/support/race/DrawnCamera.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/race_console/HudSpriteTexts.h"
#include "tests/support/seq/CreatedChildren.h"
#include "tests/support/seq/GameDataTree.h"
#include "tests/support/seq/GameOnBoard.h"
#include "tests/support/seq/RaceDrawProbe.h"

namespace {

// The children of one time-attack credit, from the attract loop's first screens (the
// coins go in during the demo race) to its first screen of the next pass.
// clang-format off
const std::vector<std::string> CreditChildren = {
    "seqMakerLogo", "seqAttract", "seqTitle", "seqTutorial", "seqSyncTitle", "seqPlayDemoSingle",
    "seqModeSelect", "seqBikeSelect", "seqTransmissionSelect", "seqCourseSelect", "seqGhostSelect",
    "seqTips", "seqRaceTimeAttack", "seqNameEntryTA", "seqRankingTA",
    "seqContinueTimeAttack", "seqGameOver", "seqWarning",
    "seqLogo"};
// clang-format on

constexpr int SCREEN_W = 1360;
constexpr int SCREEN_H = 768;
// Turns of a screen before the player acts on it: its fade-in is over.
constexpr int HANDS_OFF_TURNS = 30;
// A credit takes some ten thousand turns; a flow stuck on a screen is ended after this many.
constexpr int TURN_LIMIT = 60000;
// Frame times each drawn frame takes on the frame loop's clock: the frames between are
// run without drawing, as a slow renderer's are.
constexpr int DRAWN_FRAME_TURNS = 10;
// The same on the attract loop's screens the credit only passes through, once each has
// been read back: the rest of the tutorial and the second title.
constexpr int PASSING_FRAME_TURNS = 60;
// The race's drawn frames between two whose road is looked at.
constexpr int ROAD_CHECK_EVERY = 60;
// The goal's drawn frame kept as its picture (the finish's animation well under way), and
// the goal's drawn frames between two whose board is read.
constexpr int GOAL_SHOT_DRAW = 3;
constexpr int BOARD_READ_EVERY = 3;
// How far the race time the HUD shows may lag the work space's: the frame it was drawn in.
constexpr double SHOWN_TIME_LAG = 0.05;
// The race's drawn frames, from a look at its road on, in which its time is read until
// it reads whole.
constexpr int TIME_READ_TRIES = 10;
// The least share of the lower half of a race frame that shows road.
constexpr double MIN_ROAD_SHARE = 0.05;
// The height above a bike's posture of its painted body, the least half size in pixels
// of the box round a ghost that is near enough to see, and the least pixels in that box
// the ghosts' pass must change to show it. A pixel is changed when its channels moved by
// at least GHOST_CHANGE in all.
constexpr float BIKE_BODY_Y = 2.0f;
constexpr float MIN_GHOST_HALF = 16.0f;
constexpr int MIN_GHOST_PIXELS = 10;
constexpr int GHOST_CHANGE = 30;
// The least looks at the road after which a ghost came into view before the next: the
// tree's best ghost wanders off the line, but the lap ghosts ride where the player rode.
constexpr int MIN_GHOST_LOOKS = 1;
// Turns after the race's start at which the brake is pulled, and for how long.
constexpr int BRAKE_AT_TURN = 600;
constexpr int BRAKE_TURNS = 45;
// The name the player spells, all of it on the letter board's first row, and how far a
// full-width letter's code lies from its ASCII one.
const std::u32string PLAYER_NAME = U"ＣＡＢＥＤ";
constexpr char32_t FULL_WIDTH_OFFSET = 0xFEE0;
// The ranking's places that write their names in a font of their own.
constexpr int TOP_PLACES = 3;
// The meter's reads: early on the throttle, as the brake is pulled, as it is let go.
enum enSpeedRead { SPEED_EARLY, SPEED_BRAKE_FROM, SPEED_BRAKE_TO, SPEED_READS };
// Player 1's START in the board's switch word.
constexpr uint16_t START_SWITCH = 0x0100;

struct stSeen {
    bool goal = false;
    float goalTime = 0.0f;
    std::vector<float> lapTimes;
    int course = -1;
    int monthRank = -1;
    int turns = 0;
    // The speed the meter showed early on the throttle, as the brake was pulled and as
    // it was let go (SPEED_READS), and the read the player asks the next drawn frame for.
    int shownSpeeds[SPEED_READS] = {-1, -1, -1};
    int speedWanted = -1;
    // Race frames whose road was looked at, those that showed too little, and the race
    // time the HUD showed at each look beside the work space's.
    int roadChecks = 0;
    std::vector<std::string> roadless;
    std::vector<double> shownTimes;
    std::vector<std::string> upperLines;
    std::vector<float> raceTimes;
    // Looks at the road after which a shown ghost came into view before the next (the
    // camera projects it into the window's middle, near enough to see and apart from the
    // player's bike); those where the ghosts' pass changed the pixels round it, and the
    // pictures of the others.
    int ghostsInView = 0;
    int ghostsSeen = 0;
    std::vector<std::string> ghostless;
    // The times the goal's board showed.
    std::set<std::string> boardLines;
    std::set<std::string> shotScreens;
    // The lines of the run's place's name font read from the ranking page that stood
    // first: the names it showed.
    std::vector<std::string> rankedNames;
    // The lamps the board was sent on each screen.
    std::map<std::string, std::set<stLampOutputs>> lamps;
    // The attract loop's screens drawn as themselves.
    std::set<std::string> attractScreens;
    // The film's drawn frames with its cut-in on, and the pictures of those that showed
    // colour, or no picture, away from the cut-in's 2D.
    int cutInLooks = 0;
    std::vector<std::string> colouredCutIns;
    // The share of the lower half of the demo race's picture that showed road.
    double demoRoadShare = -1.0;
    // How far the spelling got: the letters the name entry held at the player's last look,
    // the presses decided and the turns the player looked at the open letter board.
    std::u32string enteredAtLastLook;
    int spellingSteps = 0;
    int spellingTurns = 0;
    int unbalancedDraws = -1;
};
stSeen g_seen;
SimulatedJvsBoard* g_board = nullptr;
FakeClock* g_frame_clock = nullptr;

void Quit()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// The screen of type T the frame loop draws now, if any.
template <class T>
T* ShownScreen()
{
    const clSeqControl* control = clSeqControl::getInstance();
    for (int entry = 0; control != nullptr && entry < clFiberManager::DRAW_LIST_SIZE; ++entry) {
        if (auto* screen = dynamic_cast<T*>(control->getDrawListEntry(entry))) {
            return screen;
        }
    }
    return nullptr;
}

// The attract loop's screens the credit runs through before the coins go in, each with
// the test of whether the frame loop draws that screen itself.
const std::map<std::string, bool (*)()> AttractScreens = {
    {"seqMakerLogo", [] { return ShownScreen<clSeqLogoThread>() != nullptr; }},
    {"seqAttract", [] { return ShownScreen<clSeqAttract>() != nullptr; }},
    {"seqTitle", [] { return ShownScreen<clSeqTitleThread>() != nullptr; }},
    {"seqTutorial", [] { return ShownScreen<clSeqTutorialThread>() != nullptr; }},
    {"seqSyncTitle", [] { return ShownScreen<clSeqTitleThread>() != nullptr; }},
    {"seqPlayDemoSingle", [] { return ShownScreen<clSeqPlayDemoSingle>() != nullptr; }},
};

// Where the film's cut-in is read back: the middle of the picture, right of the cut-in's
// 2D on the left and clear of the overlays (the error list at the right edge, the
// credit display at the bottom).
constexpr int CUT_IN_X = 500;
constexpr int CUT_IN_Y = 250;
constexpr int CUT_IN_W = 380;
constexpr int CUT_IN_H = 350;
// The least share of that region lit, so that a black picture does not pass for grey.
constexpr double MIN_CUT_IN_LIT_SHARE = 0.1;

// The player's hands on the simulated board: the steering on analogue input 0, the
// throttle on 1, the brake lever on 2, each as the raw word the program's calibration
// reads back as the value asked for, and START in player 1's switch bytes.
class clBoardHands final : public clRiderHands {
public:
    static constexpr int HANDLE_CHANNEL = 0;
    static constexpr int ACCEL_CHANNEL = 1;
    static constexpr int BRAKE_CHANNEL = 2;

    explicit clBoardHands(SimulatedJvsBoard& board) : m_board(board) {}

    void steer(float handle) override { set_(HANDLE_CHANNEL, HandleRaw(handle)); }
    void openThrottle(float accel) override
    {
        set_(ACCEL_CHANNEL, PedalRaw(accel, clInputDeviceJamma::sm_accel_center, clInputDeviceJamma::sm_accel_max));
    }
    void pullBrake(float brake)
    {
        set_(BRAKE_CHANNEL, PedalRaw(brake, clInputDeviceJamma::sm_brake_center, clInputDeviceJamma::sm_brake_max));
    }
    // After a control moved: waits until the board step has taken the board's answer with
    // it in, so that the next frame reads it as a player's next frame would.
    void settle()
    {
        if (m_moved) {
            m_moved = false;
            WaitUntilTheGameSideHasIt(m_board);
        }
    }
    void holdStart(bool held)
    {
        if (held != m_start_held) {
            m_start_held = held;
            m_moved = true;
            HoldSwitchWord(m_board, held ? START_SWITCH : uint16_t{0});
        }
    }
    // The first coin slot's counter at `coins`, read by the next frame as a moved control
    // is: a coin short of the price must not outlast the fade it starts, however late the
    // board's thread is given the CPU.
    void countCoins(int coins)
    {
        m_board.setCoin(0, 0, static_cast<uint16_t>(coins));
        m_moved = true;
    }
    // Every control let go, START too.
    void atRest()
    {
        steer(0.0f);
        openThrottle(0.0f);
        pullBrake(0.0f);
        holdStart(false);
    }

private:
    // The inverse of the steering's reading: the calibrated centre, the nearer end's
    // travel and the configuration's steering scale.
    static uint16_t HandleRaw(float handle)
    {
        const int centre = clInputDeviceJamma::sm_handle_center;
        const int lo = std::min(clInputDeviceJamma::sm_handle_left_normalize_max,
                                clInputDeviceJamma::sm_handle_right_normalize_max);
        const int hi = std::max(clInputDeviceJamma::sm_handle_left_normalize_max,
                                clInputDeviceJamma::sm_handle_right_normalize_max);
        const float x =
            clInputDeviceJamma::sm_handle_left_max > clInputDeviceJamma::sm_handle_right_max ? -handle : handle;
        const float span = static_cast<float>(x < 0.0f ? centre - lo : hi - centre) * clConfig::getHandleValue();
        return Word(static_cast<float>(centre) + x * span);
    }
    static uint16_t PedalRaw(float value, int released, int full)
    {
        return Word(static_cast<float>(released) + value * static_cast<float>(full - released));
    }
    static uint16_t Word(float raw) { return static_cast<uint16_t>(std::clamp(std::lround(raw), 0L, 0xFFFFL)); }

    void set_(int channel, uint16_t raw)
    {
        if (m_raw[channel] != raw) {
            m_raw[channel] = raw;
            m_moved = true;
            m_board.setAnalogue(channel, raw);
        }
    }

    SimulatedJvsBoard& m_board;
    int m_raw[3] = {-1, -1, -1};
    bool m_start_held = false;
    bool m_moved = false;
};

// What the HUD shows in one half of the drawn frame `picture`, the lower (the meter) or
// the upper (the times, the lap): its texts, in lines from the top.
std::vector<std::string> HudLines(const stPicture& picture, bool lower)
{
    std::vector<stProbedSprite> sprites = ProbeSprites();
    std::erase_if(sprites, [&](const stProbedSprite& sprite) { return (sprite.centreY >= SCREEN_H / 2.0f) != lower; });
    return ReadDrawnTexts(picture, sprites, HudSpriteTexts());
}

// The first of `lines` that reads as a whole number; -1 when none does.
int ShownNumber(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        if (!line.empty() && std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::stoi(line);
        }
    }
    return -1;
}

// A time as the HUD writes it: minutes, seconds and thousandths, M'SS"mmm.
std::string HudTime(double seconds)
{
    const auto ms = static_cast<long long>(std::trunc(seconds * 1000.0));
    char text[64];
    std::snprintf(text, sizeof(text), "%lld'%02lld\"%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
    return text;
}

// The first of `lines` that reads as a time (HudTime), in seconds; -1 when none does.
double ShownTime(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        int minutes = 0;
        int secs = 0;
        int thousandths = 0;
        char end = 0;
        if (std::sscanf(line.c_str(), "%d'%d\"%d%c", &minutes, &secs, &thousandths, &end) == 3) {
            return minutes * 60.0 + secs + thousandths / 1000.0;
        }
    }
    return -1.0;
}

// What the screen shows at the end of drawn frames: each screen's picture once, the race's
// road on every ROAD_CHECK_EVERY-th drawn frame. Every drawn frame is made to take
// DRAWN_FRAME_TURNS frame times on the frame loop's clock. The drawn frames none of this
// reads are drawn without rasterising: every draw call is made, as the matrix stacks'
// check needs, but the software renderer, which spends nearly all of a frame's time
// there, makes no pixels of them.
class clFrameWatch {
public:
    clFrameWatch()
    {
        m_draws.setHook([this](const std::string& step) { onRaceStep_(step); });
    }

    // Before the frame's drawing, its updates done: whether it is rasterised.
    void onDrawing() { SetRasterDiscard(!readsFrame_()); }
    // At its end, before the swap.
    void onDrawnFrame()
    {
        watchFrame_();
        SetRasterDiscard(false);
    }

private:
    void watchFrame_()
    {
        m_draws.clear();
        const std::string screen = GetSeqMainSeqName();
        const bool passing = (screen == "seqTutorial" || screen == "seqSyncTitle") && g_seen.shotScreens.count(screen);
        const int turns = passing ? PASSING_FRAME_TURNS : DRAWN_FRAME_TURNS;
        g_frame_clock->advance(turns * static_cast<double>(clSeqControl::FRAME_SECONDS));
        m_screen_draws = screenDraws_(screen);
        m_screen = screen;
        g_seen.lamps[screen].insert(LampOutputs(*g_board));
        if (!IsSeqMainChange()) {
            lookAtSequences_(screen);
        }
        if (screen == "seqRaceTimeAttack") {
            race_();
        } else if (screen == "seqRankingTA") {
            ranking_();
        } else if (m_screen_draws == HANDS_OFF_TURNS / DRAWN_FRAME_TURNS + 1) {
            keepScreen_(screen);
            if (screen == "seqPlayDemoSingle") {
                g_seen.demoRoadShare = roadShare_();
            }
        }
    }

    // The drawn frames of `screen` so far, this one counted, while it runs. Named but not
    // made yet, the screen still shows the one before.
    int screenDraws_(const std::string& screen) const
    {
        const bool running = !IsSeqMainChange();
        return screen == m_screen ? m_screen_draws + (running ? 1 : 0) : 0;
    }

    // Whether the frame about to be drawn is read, at its end or during its drawing: what
    // watchFrame_ will read, asked with the counts of the frames before it.
    bool readsFrame_() const
    {
        const std::string screen = GetSeqMainSeqName();
        const clSeqAttract* film = ShownScreen<clSeqAttract>();
        if (!IsSeqMainChange() && film != nullptr && film->isMonotone()) {
            return true;
        }
        if (screen == "seqRaceTimeAttack") {
            return readsRaceFrame_();
        }
        if (screen == "seqRankingTA") {
            return pageToRead_() != nullptr;
        }
        return screenDraws_(screen) == HANDS_OFF_TURNS / DRAWN_FRAME_TURNS + 1;
    }

    bool readsRaceFrame_() const
    {
        const clWorkSpace& work = *clWorkSpace::getInstance();
        if (work.isGoal()) {
            return (m_goal_draws + 1) % BOARD_READ_EVERY == 0;
        }
        const bool look = (m_race_draws + 1) % ROAD_CHECK_EVERY == 1;
        const bool ghost = m_ghost_wanted && m_ghost_near;
        return work.isStart() && (look || ghost || m_time_tries > 0 || g_seen.speedWanted >= 0);
    }

    // Which sequences the frame loop draws for the screen: the attract loop's screens
    // themselves; the film's cut-in read back.
    void lookAtSequences_(const std::string& screen)
    {
        const auto attract = AttractScreens.find(screen);
        if (attract != AttractScreens.end() && attract->second()) {
            g_seen.attractScreens.insert(screen);
        }
        const clSeqAttract* film = ShownScreen<clSeqAttract>();
        if (film != nullptr && film->isMonotone()) {
            lookAtCutIn_();
        }
    }

    // The picture away from the cut-in's 2D: grey (red, green and blue equal) and lit.
    void lookAtCutIn_()
    {
        g_seen.cutInLooks += 1;
        const stPicture picture = ReadScreenRegion(CUT_IN_X, CUT_IN_Y, CUT_IN_W, CUT_IN_H);
        const int coloured = CountPixels(
            picture, [](const stPicture::tRGBA& pixel) { return pixel[0] != pixel[1] || pixel[1] != pixel[2]; });
        const int lit = CountPixels(picture, [](const stPicture::tRGBA& pixel) { return pixel[0] > 20; });
        if (coloured > 0 || lit < MIN_CUT_IN_LIT_SHARE * CUT_IN_W * CUT_IN_H) {
            const std::string name = "cut-in-" + std::to_string(g_seen.cutInLooks) + ".png";
            g_seen.colouredCutIns.push_back(name);
            EXPECT_TRUE(KeepShot(ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H), name));
        }
    }

    // The screen's picture, kept once.
    stPicture keepScreen_(const std::string& name)
    {
        stPicture picture = ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H);
        if (g_seen.shotScreens.insert(name).second) {
            EXPECT_TRUE(KeepShot(picture, std::to_string(g_seen.shotScreens.size()) + "-" + name + ".png"));
        }
        return picture;
    }

    void race_()
    {
        const clWorkSpace& work = *clWorkSpace::getInstance();
        if (work.isGoal()) {
            goal_();
            return;
        }
        if (!work.isStart()) {
            return;
        }
        m_race_draws += 1;
        const bool look = m_race_draws % ROAD_CHECK_EVERY == 1;
        m_ghost_wanted = m_ghost_wanted || look;
        if (m_ghost_wanted && m_ghost) {
            lookAtGhost_();
        }
        if (!look && m_time_tries == 0 && g_seen.speedWanted < 0) {
            return;
        }
        const stPicture picture =
            m_race_draws == 1 ? keepScreen_(m_screen) : ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H);
        if (g_seen.speedWanted >= 0) {
            g_seen.shownSpeeds[g_seen.speedWanted] = ShownNumber(HudLines(picture, true));
            g_seen.speedWanted = -1;
        }
        if (look) {
            lookAtRoad_(picture);
            m_time_tries = TIME_READ_TRIES;
        }
        if (m_time_tries > 0) {
            readTime_(picture, work);
        }
    }

    // The share of the picture's lower half, the road before the bike, that shows road.
    static double roadShare_()
    {
        const stPicture lower = ReadScreenRegion(0, SCREEN_H / 2, SCREEN_W, SCREEN_H / 2);
        return CountPixels(lower, IsTreeRoadPixel) / (static_cast<double>(SCREEN_W) * (SCREEN_H / 2));
    }

    void lookAtRoad_(const stPicture& picture)
    {
        g_seen.roadChecks += 1;
        if (roadShare_() < MIN_ROAD_SHARE) {
            const std::string name = "race-roadless-" + std::to_string(m_race_draws) + ".png";
            g_seen.roadless.push_back(name);
            EXPECT_TRUE(KeepShot(picture, name));
        }
    }

    // The ghost's box of a race frame drawn to be looked at, read back before the ghosts
    // are laid over the scene and after.
    struct stGhostBox {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        stPicture before;
        stPicture after;
    };

    // Steps of the race's drawing, from a frame whose road is looked at until one has a
    // ghost in view: that ghost's box as the ghosts' pass begins and as it ends. A frame
    // drawn without rasterising that finds a ghost in view has the next one rasterised to
    // look at it there (a drawn frame is a few turns on: the ghost is seldom gone).
    void onRaceStep_(const std::string& step)
    {
        const clWorkSpace& work = *clWorkSpace::getInstance();
        const bool looked = std::string(GetSeqMainSeqName()) == "seqRaceTimeAttack" && work.isStart() &&
                            !work.isGoal() && (m_ghost_wanted || (m_race_draws + 1) % ROAD_CHECK_EVERY == 1);
        if (!looked) {
            return;
        }
        if (step == "ghost pass" && IsRasterDiscarded()) {
            m_ghost_near = ghostInView_().has_value();
        } else if (step == "ghost pass") {
            m_ghost = ghostInView_();
            m_ghost_near = false;
            if (m_ghost) {
                m_ghost->before = ReadDrawnRegion(m_ghost->x, m_ghost->y, m_ghost->width, m_ghost->height);
            }
        } else if (step == "ghost over" && m_ghost) {
            m_ghost->after = ReadDrawnRegion(m_ghost->x, m_ghost->y, m_ghost->width, m_ghost->height);
        }
    }

    // The box round the first shown ghost the camera projects into the window's middle,
    // near enough to see and apart from the player's bike, which would hide it.
    static std::optional<stGhostBox> ghostInView_()
    {
        const auto* race = ShownScreen<clSeqRaceTimeAttackThread>();
        const clPlayerBike* player = clWorkSpace::getInstance()->getPlayer();
        if (race == nullptr || player == nullptr) {
            return std::nullopt;
        }
        const stDrawnCamera camera = stDrawnCamera::Read();
        const std::optional<stOnScreen> rider = camera.project(player->getPostureMatrix(), BIKE_BODY_Y);
        for (int slot = 0; slot < race->getGhostCount(); ++slot) {
            if (!race->isGhostVisible(slot)) {
                continue;
            }
            const std::optional<stOnScreen> at =
                camera.project(race->getGhostBike(slot).getPostureMatrix(), BIKE_BODY_Y);
            if (!at || at->half < MIN_GHOST_HALF ||
                (rider && std::hypot(at->x - rider->x, at->y - rider->y) <= at->half + rider->half)) {
                continue;
            }
            const int half = static_cast<int>(std::lround(at->half));
            const int left = std::max(0, static_cast<int>(std::lround(at->x)) - half);
            const int top = std::max(0, static_cast<int>(std::lround(at->y)) - half);
            const int right = std::min(SCREEN_W, static_cast<int>(std::lround(at->x)) + half + 1);
            const int bottom = std::min(SCREEN_H, static_cast<int>(std::lround(at->y)) + half + 1);
            return stGhostBox{left, top, right - left, bottom - top, {}, {}};
        }
        return std::nullopt;
    }

    // The ghost in view shows where the camera projects it: the ghosts' pass changed the
    // pixels of its box.
    void lookAtGhost_()
    {
        m_ghost_wanted = false;
        const stGhostBox ghost = *std::exchange(m_ghost, std::nullopt);
        g_seen.ghostsInView += 1;
        int changed = 0;
        for (int y = 0; y < ghost.after.height && ghost.after.height == ghost.before.height; ++y) {
            for (int x = 0; x < ghost.after.width; ++x) {
                const stPicture::tRGBA a = ghost.before.at(x, y);
                const stPicture::tRGBA b = ghost.after.at(x, y);
                int moved = 0;
                for (std::size_t c = 0; c < 3; ++c) {
                    moved += std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c]));
                }
                changed += moved >= GHOST_CHANGE ? 1 : 0;
            }
        }
        if (changed >= MIN_GHOST_PIXELS) {
            g_seen.ghostsSeen += 1;
            return;
        }
        const std::string name = "race-ghostless-" + std::to_string(m_race_draws) + ".png";
        g_seen.ghostless.push_back(name);
        EXPECT_TRUE(KeepShot(ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H), name));
    }

    // The race time the HUD shows beside the work space's, once it reads whole: the
    // race's effects may pass over its digits for a few frames.
    void readTime_(const stPicture& picture, const clWorkSpace& work)
    {
        m_time_tries -= 1;
        const std::vector<std::string> upper = HudLines(picture, false);
        const double shown = ShownTime(upper);
        if (shown < 0.0 && m_time_tries > 0) {
            return;
        }
        m_time_tries = 0;
        g_seen.shownTimes.push_back(shown);
        g_seen.raceTimes.push_back(work.getTotalTime());
        g_seen.upperLines.push_back(::testing::PrintToString(upper));
        if (shown < 0.0) {
            EXPECT_TRUE(KeepShot(picture, "race-timeless-" + std::to_string(m_race_draws) + ".png"));
        }
    }

    // The finish over the race, then the time-attack board with the run's times.
    void goal_()
    {
        m_goal_draws += 1;
        if (m_goal_draws % BOARD_READ_EVERY != 0) {
            return;
        }
        const stPicture picture = ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H);
        if (m_goal_draws == GOAL_SHOT_DRAW) {
            EXPECT_TRUE(KeepShot(picture, "race-goal.png"));
        }
        const std::vector<stProbedSprite> sprites = ProbeSprites();
        for (const std::string& line : ReadDrawnTexts(picture, sprites, HudSpriteTexts())) {
            if (ShownTime({line}) >= 0.0 && g_seen.boardLines.insert(line).second && m_board_shot.empty()) {
                m_board_shot = "race-result.png";
                EXPECT_TRUE(KeepShot(picture, m_board_shot));
            }
        }
    }

    // The ranking's page shown and standing, until its picture has been kept; null
    // before and after. The pages are shown one by one once the screen has faded in.
    static const clRankBarList* pageToRead_()
    {
        const clSeqRankingThread* ranking = ShownScreen<clSeqRankingThread>();
        if (ranking == nullptr || ranking->getCurrentPage() < 0 || g_seen.shotScreens.count("seqRankingTA") != 0) {
            return nullptr;
        }
        const clRankBarList& page = ranking->getPage(ranking->getCurrentPage());
        return page.isReady() ? &page : nullptr;
    }

    // The page that holds the run, once it stands.
    void ranking_()
    {
        const clRankBarList* page = pageToRead_();
        if (page == nullptr) {
            return;
        }
        const stPicture picture = keepScreen_(m_screen);
        // Each of the first three places writes its name in a font of its own, the
        // others share one.
        const int kind = std::min(page->getPlace(), TOP_PLACES);
        if (kind >= 0) {
            const auto font = static_cast<FONT_ID>(nsRankBar::NameFont[kind * 2]);
            g_seen.rankedNames =
                ReadDrawnGlyphs(picture, ProbeSprites(&ShownScreen<clSeqRankingThread>()->getSpriteList()), font);
        }
    }

    std::string m_screen;
    int m_screen_draws = 0;
    int m_race_draws = 0;
    int m_goal_draws = 0;
    int m_time_tries = 0;
    bool m_ghost_wanted = false;
    // A ghost was in view in the last race frame drawn without rasterising.
    bool m_ghost_near = false;
    std::string m_board_shot;
    RaceDrawProbe m_draws;
    std::optional<stGhostBox> m_ghost;
};

clFrameWatch* g_watch = nullptr;

// The player's hands, turn by turn, after what the flow shows.
class clCreditPlayer : public clFiber {
public:
    void run(void*)
    {
        for (;;) {
            ++g_seen.turns;
            play_();
            yield();
        }
    }

private:
    void play_()
    {
        const std::string child = GetSeqMainSeqName();
        // A child is named before the main thread makes it, which can take many turns
        // while the loader runs: the hands wait for it to run.
        const bool running = !IsSeqMainChange();
        m_child_turns = child == m_child ? m_child_turns + (running ? 1 : 0) : 0;
        // A screen that ended before the game took the last press whole (its timer ran
        // out first) leaves the next screen neither the press nor the control held.
        if (child != m_child) {
            m_step = 0;
            m_press = {};
            m_hands.atRest();
        }
        m_child = child;
        const bool acting = m_child_turns > HANDS_OFF_TURNS && viewLampSeen_(child);
        // Slow frames are caught up by frames run without drawing, on every screen.
        clSeqControl::getInstance()->setFrameSkip(true);
        if (acting) {
            act_(child);
        }
        m_hands.settle();
        // The attract loop again: its first screen was made and read back.
        if (!m_quit && ((child == "seqLogo" && g_seen.shotScreens.count(child) != 0) || g_seen.turns > TURN_LIMIT)) {
            m_quit = true;
            g_seen.unbalancedDraws = clSeqControl::getInstance()->getUnbalancedDraws();
            Quit();
        }
    }

    // On a select screen the player waits for the VIEW lamp the screen lights: the board
    // shows it once the board step has carried the game's lamp bytes over the line, and
    // the frame loop is held meanwhile, so that the screen's timer cannot run out on a
    // lamp the line has not yet handed over.
    static bool viewLampSeen_(const std::string& child)
    {
        static const std::set<std::string> lighting = {"seqModeSelect", "seqBikeSelect", "seqGhostSelect"};
        if (lighting.count(child) == 0) {
            return true;
        }
        if (LampOutputs(*g_board).view == 0) {
            WaitUntilTheGameSideHasIt(*g_board);
        }
        const stLampOutputs lamps = LampOutputs(*g_board);
        g_seen.lamps[child].insert(lamps);
        return lamps.view != 0;
    }

    void act_(const std::string& child)
    {
        if (child == "seqPlayDemoSingle" && g_seen.shotScreens.count(child) != 0) {
            insertCoins_();
        } else if (child == "seqModeSelect") {
            m_hands.steer(1.0f);
        } else if (child == "seqBikeSelect") {
            // The next bike to the right, then START.
            if (m_step == 0 && steerPress_(1.0f, nsInputBit::STEER_RIGHT)) {
                m_step = 1;
            } else if (m_step == 1 && startPress_()) {
                m_step = 2;
            }
        } else if (child == "seqTransmissionSelect" || child == "seqCourseSelect" || child == "seqGhostSelect") {
            if (m_step == 0 && startPress_()) {
                m_step = 1;
            }
        } else if (child == "seqRaceTimeAttack") {
            ride_();
        } else if (child == "seqNameEntryTA") {
            spell_();
        } else if (child == "seqRankingTA") {
            g_seen.monthRank = clWorkSpace::getInstance()->getTAMonthRanking();
        }
    }

    // One coin at a time into the board's counter, each once the game has counted the
    // one before, until a credit is paid.
    void insertCoins_()
    {
        const clCoin* coin = clCoin::getInstance();
        if (coin->checkCoin(0, clCoin::COST_START) || coin->getTotalCoin(0, true) < m_coins) {
            return;
        }
        m_coins += 1;
        m_hands.countCoins(m_coins);
    }

    bool startPress_()
    {
        return m_press.press([this](bool held) { m_hands.holdStart(held); }, nsInputBit::VIEW_CHANGE);
    }
    bool steerPress_(float lock, uint32_t bit)
    {
        return m_press.press([this, lock](bool held) { m_hands.steer(held ? lock : 0.0f); }, bit);
    }

    // Rides the race, brakes once on the way and notes its goal.
    void ride_()
    {
        const clWorkSpace& work = *clWorkSpace::getInstance();
        if (!m_rider.ride(m_hands)) {
            return;
        }
        m_race_turns = work.isStart() ? m_race_turns + 1 : 0;
        // The meter is read in the next drawn frame, at most a drawn frame's turns later:
        // before the brake is pulled, and before it is let go.
        if (m_race_turns == BRAKE_AT_TURN / 10) {
            g_seen.speedWanted = SPEED_EARLY;
        } else if (m_race_turns == BRAKE_AT_TURN - DRAWN_FRAME_TURNS) {
            g_seen.speedWanted = SPEED_BRAKE_FROM;
        } else if (m_race_turns == BRAKE_AT_TURN + BRAKE_TURNS - DRAWN_FRAME_TURNS) {
            g_seen.speedWanted = SPEED_BRAKE_TO;
        }
        const bool braking = m_race_turns >= BRAKE_AT_TURN && m_race_turns < BRAKE_AT_TURN + BRAKE_TURNS;
        m_hands.openThrottle(braking ? 0.0f : 1.0f);
        m_hands.pullBrake(braking ? 1.0f : 0.0f);
        if (work.isGoal() && !g_seen.goal) {
            g_seen.goal = true;
            g_seen.goalTime = work.getGoalTime();
            for (int lap = 1; lap <= work.getMaxLap(); ++lap) {
                g_seen.lapTimes.push_back(work.getLapTime(lap));
            }
            g_seen.course = work.getCourse().getIndex();
        }
    }

    // Steers the letter board's cursor to each letter of the name and decides it with
    // START, then decides END.
    void spell_()
    {
        const clSeqNameEntryThread* entry = ShownScreen<clSeqNameEntryThread>();
        if (entry == nullptr || entry->getWindow().getState() != clMenuWindow::WINDOW_OPEN) {
            return;
        }
        g_seen.enteredAtLastLook = entry->getEntered();
        g_seen.spellingSteps = m_step;
        g_seen.spellingTurns += 1;
        if (m_step >= static_cast<int>(PLAYER_NAME.size())) {
            if (m_step == static_cast<int>(PLAYER_NAME.size()) && startPress_()) {
                m_step += 1;
            }
            return;
        }
        const char32_t want = PLAYER_NAME[static_cast<std::size_t>(m_step)];
        const char32_t under = entry->getWindow().getCursorChar();
        if (m_moving == 0 && under == want && entry->getWindow().getButton() == clMenuWindow::NO_BUTTON) {
            if (startPress_()) {
                m_step += 1;
            }
            return;
        }
        if (m_moving == 0) {
            m_moving = under < want ? 1 : -1;
        }
        const bool right = m_moving > 0;
        if (steerPress_(right ? 1.0f : -1.0f, right ? nsInputBit::STEER_RIGHT : nsInputBit::STEER_LEFT)) {
            m_moving = 0;
        }
    }

    clBoardHands m_hands{*g_board};
    clPress m_press;
    std::string m_child;
    int m_child_turns = 0;
    int m_step = 0;
    int m_moving = 0;
    int m_coins = 0;
    int m_race_turns = 0;
    bool m_quit = false;
    clDemoLineRider m_rider;
};

// Draws nothing: first in the draw list, it tells the watch that a frame's drawing begins.
class clDrawingGate : public clFiber {
public:
    void run(void*)
    {
        for (;;) {
            yield();
        }
    }
    void draw() override { g_watch->onDrawing(); }
};

// The game's own main sequence, and the player beside it; the gate before both.
void CreditEntry(clFiberManager& manager)
{
    clDrawingGate* gate = nullptr;
    if (manager.createFiber(&gate, nullptr)) {
        manager.appendDrawList(gate);
    }
    seqCreatorList.entry[SEQ_ID_MAIN](manager);
    clSeqControl::getInstance()->setDrawnFrameHook([] { g_watch->onDrawnFrame(); });
    clCreditPlayer* player = nullptr;
    if (manager.createFiber(&player, nullptr)) {
        manager.appendDrawList(player);
    }
}

// Both copies of a save hold the same bytes, a whole container whose checksums hold.
::testing::AssertionResult ValidInBothFolders(const std::string& root, const std::string& name)
{
    const std::string copy0 = ReadDataFile(root, "save0/" + name);
    const std::string copy1 = ReadDataFile(root, "save1/" + name);
    if (copy0.size() < 4) {
        return ::testing::AssertionFailure() << name << ": no whole copy in save0";
    }
    if (copy0 != copy1) {
        return ::testing::AssertionFailure() << name << ": the copies differ";
    }
    const std::string payload = copy0.substr(2, copy0.size() - 4);
    const uint16_t sum = GenerateCheckSum(payload.data(), static_cast<unsigned short>(payload.size()));
    for (std::size_t at : {std::size_t{0}, copy0.size() - 2}) {
        const auto stored = static_cast<uint16_t>(static_cast<unsigned char>(copy0[at]) |
                                                  static_cast<unsigned char>(copy0[at + 1]) << 8);
        if (stored != sum) {
            return ::testing::AssertionFailure() << name << ": a checksum does not hold";
        }
    }
    return ::testing::AssertionSuccess();
}

// The course's monthly record file that holds `timeMs`; empty when none does.
std::string MonthlyRecordWithTime(const std::string& root, int course, int timeMs)
{
    for (int id = 0; id < RANKING_RECORDS + 1; ++id) {
        const std::string name = RankingNameTA(true, course, id);
        stRankingFixture record;
        if (ReadRankingRecordTA(root, name, record) && record.time == timeMs && record.course == course) {
            return name;
        }
    }
    return {};
}

// The save names of every file in a save folder (its temporary folder aside).
std::set<std::string> SaveNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
        if (entry.is_regular_file() && name.rfind("tmp/", 0) != 0) {
            names.insert(name);
        }
    }
    return names;
}

int AppMainOnTree(SimulatedJvsBoard& board)
{
    FakeShell shell;
    FakeClock frameClock;
    clFrameWatch watch;
    g_board = &board;
    g_frame_clock = &frameClock;
    g_watch = &watch;
    stSeqCreatorTable table = seqCreatorList;
    table.entry[SEQ_ID_MAIN] = &CreditEntry;
    const int status = RunGameOnBoard(board, table, frameClock);
    g_board = nullptr;
    g_frame_clock = nullptr;
    g_watch = nullptr;
    return status;
}

TEST(OneCredit, ATimeAttackCreditPlayedOnTheBoardGoesThroughEveryScreenBackToTheAttractLoopShownAndSaved)
{
    TempFolder folder;
    SimulatedJvsBoard board(SimulatedJvsBoard::cabinetConfig());
    clBoardHands(board).atRest();
    // The board's configuration first: the tree's own is written only where none is.
    WriteBoardConfig(folder.path(), board.portPath());
    WriteGameDataTree(folder.path());
    // The save folders the boot's shell commands would make (the shell is recorded).
    MakeSaveArea(folder.path().string());
    ScopedChdir chdir(folder.path());
    const std::string root = folder.path().string();
    g_seen = {};
    testing::internal::CaptureStdout();
    const int status = AppMainOnTree(board);
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(CreatedChildren(output), CreditChildren) << "after " << g_seen.turns << " turns";
    EXPECT_EQ(g_seen.unbalancedDraws, 0) << "every screen's drawing left the matrix stacks as it found them";
    ASSERT_TRUE(g_seen.goal) << "the race reached its goal";
    ASSERT_GT(g_seen.goalTime, 0.0f);

    // The attract loop's screens were themselves, and the film's cut-in grey.
    for (const auto& [screen, shown] : AttractScreens) {
        EXPECT_EQ(g_seen.attractScreens.count(screen), 1u) << screen << " drawn as itself";
    }
    EXPECT_GT(g_seen.cutInLooks, 0) << "the film's cut-in was drawn";
    EXPECT_GE(g_seen.demoRoadShare, MIN_ROAD_SHARE) << "the demo race showed its road";
    EXPECT_TRUE(g_seen.colouredCutIns.empty())
        << "cut-in frames not grey or not lit: " << ::testing::PrintToString(g_seen.colouredCutIns);

    // What the screens showed: each its picture, the race its road to the goal, its time
    // counting; the throttle and the brake through the board moved the bike's speed.
    for (const std::string& screen : CreditChildren) {
        EXPECT_EQ(g_seen.shotScreens.count(screen), 1u) << screen << " was read back";
    }
    EXPECT_GE(g_seen.roadChecks, 3);
    EXPECT_TRUE(g_seen.roadless.empty()) << "race frames without road: " << ::testing::PrintToString(g_seen.roadless);
    // After the looks at the road the ghosts came into view, and showed where the camera
    // projects them.
    EXPECT_GE(g_seen.ghostsInView, MIN_GHOST_LOOKS);
    EXPECT_GE(3 * g_seen.ghostsSeen, 2 * g_seen.ghostsInView)
        << "race frames without their ghost: " << ::testing::PrintToString(g_seen.ghostless);
    // The HUD's race time counts, as the work space's does.
    ASSERT_EQ(g_seen.shownTimes.size(), g_seen.raceTimes.size());
    for (std::size_t look = 0; look < g_seen.shownTimes.size(); ++look) {
        EXPECT_NEAR(g_seen.shownTimes[look], g_seen.raceTimes[look], SHOWN_TIME_LAG)
            << "look " << look << ": " << g_seen.upperLines[look];
        if (look > 0) {
            EXPECT_GT(g_seen.shownTimes[look], g_seen.shownTimes[look - 1]) << "look " << look;
        }
    }
    // The meter's digits rose with the throttle and fell with the brake.
    const int* speed = g_seen.shownSpeeds;
    EXPECT_GT(speed[SPEED_EARLY], 0) << "the throttle moved the bike";
    EXPECT_GT(speed[SPEED_BRAKE_FROM], speed[SPEED_EARLY]) << "the speed rose with the throttle open";
    EXPECT_LT(speed[SPEED_BRAKE_TO], speed[SPEED_BRAKE_FROM] * 4 / 5) << "the brake slowed the bike";
    // The goal's board showed the run's time and each lap's.
    EXPECT_FALSE(g_seen.lapTimes.empty());
    std::vector<float> boardTimes = g_seen.lapTimes;
    boardTimes.push_back(g_seen.goalTime);
    for (const float time : boardTimes) {
        EXPECT_EQ(g_seen.boardLines.count(HudTime(time)), 1u)
            << HudTime(time) << " among " << ::testing::PrintToString(g_seen.boardLines);
    }
    // The lamps: the attract pattern without the credit, the VIEW lamp lit as a select
    // screen asks, and dark again when the credit is over.
    const auto viewLit = [](const std::string& screen) {
        const std::set<stLampOutputs>& sent = g_seen.lamps[screen];
        return std::any_of(sent.begin(), sent.end(), [](const stLampOutputs& lamps) { return lamps.view != 0; });
    };
    const std::set<stLampOutputs>& attract = g_seen.lamps["seqMakerLogo"];
    EXPECT_TRUE(std::any_of(attract.begin(), attract.end(), [](const stLampOutputs& lamps) {
        return lamps.others != 0;
    })) << "the attract pattern";
    EXPECT_FALSE(viewLit("seqMakerLogo"));
    for (const char* select : {"seqModeSelect", "seqBikeSelect", "seqGhostSelect"}) {
        EXPECT_TRUE(viewLit(select)) << select;
    }
    EXPECT_FALSE(viewLit("seqLogo"));
    EXPECT_GT(g_seen.lamps["seqRaceTimeAttack"].size(), 2u) << "the race's lamps change as it is ridden";

    // The tree's monthly records are slower than a clean ride: the run is the month's best.
    EXPECT_EQ(g_seen.monthRank, 0);
    const int goalMs = static_cast<int>(std::trunc(static_cast<double>(g_seen.goalTime) * 1000.0));
    const std::string monthly = MonthlyRecordWithTime(root, g_seen.course, goalMs);
    ASSERT_FALSE(monthly.empty()) << "a monthly record of the course holds the goal time";
    stRankingFixture record;
    ASSERT_TRUE(ReadRankingRecordTA(root, monthly, record));
    std::u32string spelled(record.name.begin(), record.name.end());
    EXPECT_EQ(spelled, PLAYER_NAME) << "the name spelled on the board is kept; the board last held "
                                    << ::testing::PrintToString(g_seen.enteredAtLastLook) << " after "
                                    << g_seen.spellingSteps << " presses in " << g_seen.spellingTurns << " turns";
    std::string letters;
    for (const char32_t c : PLAYER_NAME) {
        letters.push_back(static_cast<char>(c - FULL_WIDTH_OFFSET));
    }
    EXPECT_EQ(std::count(g_seen.rankedNames.begin(), g_seen.rankedNames.end(), letters), 1)
        << "and shown on the run's bar of the ranking: " << ::testing::PrintToString(g_seen.rankedNames);

    // The month's best replaced the course's ghost with the run's.
    const std::string ghostName = std::string("ghost/") + clGhostManager::ghostFilePath[g_seen.course];
    const std::string ghost = ReadSavePayload(root, 0, ghostName);
    nsGhostFile::clReader reader(ghost);
    nsGhostFile::stHeader header;
    int32_t version = 0;
    std::vector<stKeyData> keys;
    ASSERT_TRUE(reader.readHead(header, version));
    EXPECT_TRUE(reader.readKeys(keys));
    EXPECT_FLOAT_EQ(header.goalTime, g_seen.goalTime);
    EXPECT_FALSE(keys.empty());

    // Every save the run left is whole and mirrored; among them the bookkeeping, the
    // course's rankings and ghost and the operator's settings.
    const std::set<std::string> saves = SaveNames(folder.path() / "save0");
    EXPECT_EQ(SaveNames(folder.path() / "save1"), saves);
    std::vector<std::string> expected = {clBookKeeping::FILE_NAME, ghostName, monthly};
    for (const char* settings : clTestModeManager::FILE_NAME) {
        expected.push_back(std::string(clTestModeManager::SAVE_FOLDER) + settings);
    }
    for (const std::string& name : expected) {
        EXPECT_EQ(saves.count(name), 1u) << name;
    }
    for (const std::string& name : saves) {
        EXPECT_TRUE(ValidInBothFolders(root, name));
    }
    // One play counted.
    clBookKeeping book;
    EXPECT_EQ(book.getCounter(clBookKeeping::PLAY_COUNT), 1);
}

}  // namespace
