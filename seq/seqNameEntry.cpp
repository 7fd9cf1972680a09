/*
 * Runs the screen where a player who has placed enters a name: run() opens the picture, plays one
 * or two place announcements, opens the letter board and hands the result to the work space. run()
 * and its helpers set a state and then wait; yield() moves the states on and updates the sprites
 * before giving up the fiber, so a wait that bypasses it would never end. draw() works from the
 * same stPimpl. The factories leave the variant in l_arg, which the constructor reads, so it has
 * to be set before the screen is created.
 */
#include "seq/seqNameEntry.h"

#include <algorithm>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/io/clLampSwitch.h"
#include "common/io/clMenuInput.h"
#include "common/lua/clConfig.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"
#include "common/sprite/clSpriteMask.h"
#include "common/sprite/clSpriteMaskAnime.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/clMenuInformation.h"
#include "seq/util/clMenuName.h"
#include "seq/util/clMenuTimer.h"
#include "seq/util/clMenuWindow.h"
#include "seq/util/name_check.h"

using namespace nsNameEntry;

namespace {

// The variant the next screen is built as, set by its factory.
std::unique_ptr<int> l_arg;

// A sixth of a second is 10 frames of FRAME_SECONDS, so FADE_SECONDS and FADE_FRAMES describe one
// fade. Change them together, or a wait ends before or after its fade.
constexpr float FADE_SECONDS = 0.16666667f;
constexpr int FADE_FRAMES = 10;
constexpr int COVER_FRAMES = 60;
constexpr int PAUSE_FRAMES = 60;
constexpr int BANNER_FRAMES = 20;
constexpr int END_FRAMES = 120;
constexpr int RECORD_COUNTER = 50;
constexpr int BANNER_SOUND_FRAME = 37;
constexpr float FRAME_SECONDS = 0.016666668f;
constexpr float DARKENED = 0.5f;

// An appear row plays once; yield() sees its segment end and switches to the matching loop row.
constexpr stMenuAnimRow TITLE_APPEAR = {ANM_ONCE, 1, 99};
constexpr stMenuAnimRow TITLE_LOOP = {ANM_LOOP, 101, 99};
constexpr stMenuAnimRow BANNER_APPEAR = {ANM_ONCE, 1, 99};
constexpr stMenuAnimRow BANNER_LOOP = {ANM_LOOP, 101, 59};
// The rows of the information panel this screen starts itself.
constexpr int PANEL_ROW_UP = 6;
constexpr int PANEL_ROW_DOWN = 7;
constexpr int PANEL_ROW_LEAVE = 14;

// The announcement bases and voices: monthly, then all-time.
struct stRankVariant {
    int base;
    int voice;
};
// Index 0 is battle, index 1 time attack. The four bases lie 300 apart; setRank_() adds an offset
// for the number of digits, and the announcement's segments start 1, 21 and 81 past that sum.
constexpr stRankVariant MONTH_RANK[2] = {{0, 201}, {600, 199}};
constexpr stRankVariant ALL_TIME_RANK[2] = {{300, 202}, {900, 200}};

// yield() takes the record's name from waiting through revealing to shown. run() later sets the
// banner state itself, and yield() ends that in shown as well.
enum emRecordState { RECORD_WAITING = 0, RECORD_REVEALING, RECORD_BANNER, RECORD_SHOWN };

}  // namespace

struct clSeqNameEntryThread::stPimpl {
    bool timeAttack = true;
    clFader fader{clGraphicFrame::getInstance() != nullptr ? clGraphicFrame::getInstance()->getSpriteManager()
                                                           : nullptr};
    clSpriteAnime background;
    int recordState = RECORD_WAITING;
    // Used twice: it counts down to the reveal of the record's name, then run() sets it to 0 and
    // it counts up to the banner's sound.
    int recordCounter = RECORD_COUNTER;
    clMenuName recordName;
    clSpriteMaskAnime banner;
    clMenuName name;
    clMenuWindow window;
    clMenuInformation information;
    clSpriteAnime titleAnchor;
    clSpriteAnimeDummyBox titleBox;
    clSpriteAnime title;
    bool titleLooping = false;
    clSpriteAnime timeAnchor;
    clSpriteAnimeDummyBox timeBox;
    clMenuTimer timer;
    int timerDelay = PANEL_DELAY;
    // Set by yield() when the closing segment has ended, which is what runRankin_() waits for.
    bool rankDone = false;
    int rankBase = 0;
    int rankState = RANK_HIDDEN;
    clSpriteAnime rank;
    int voice = 0;
    // Spent once for the whole screen: after the first announcement it stands at 0, so a second
    // one goes into its loop as soon as its opening ends.
    int hold = RANK_HOLD;
    float cover = 1.0f;
    int savedRepeat = clMenuInput::REPEAT_MENU;
    // The letters decided so far, which finish_() checks and stores. The row in `name` can differ
    // from them, since it previews the letter under the cursor.
    std::u32string entered = std::u32string(NAME_LENGTH, BLANK);
    bool braked = false;

    int allTimePlace() const;
};

// Places count from 0 here, so 0 is first place. run() takes a negative value, which a missing
// work space also gives, as no all-time place.
int clSeqNameEntryThread::stPimpl::allTimePlace() const
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr) {
        return -1;
    }
    return timeAttack ? work->getTARanking() : work->getBTRanking();
}

namespace {

// The name of the record at the run's monthly place: the one the player displaces.
clEntryName RecordName(bool timeAttack)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    clRankingDataManager* ranking = clRankingDataManager::getInstance();
    if (work == nullptr || ranking == nullptr) {
        return {};
    }
    const auto monthly = clRankingDataManager::TYPE_MONTHLY;
    return timeAttack ? ranking->getDataTA(work->getCourse(), work->getTAMonthRanking(), monthly).getName()
                      : ranking->getDataBT(work->getBTMonthRanking(), monthly).getName();
}

float NameEntrySeconds() { return clConfig::getSeqTimer().m_name_entry; }

void LampSelectKeep(bool darkAfter)
{
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->select(darkAfter);
    }
}

float Brake()
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr ? input->getBrake() : 0.0f;
}

bool MenuSwitch(uint32_t bit)
{
    const clMenuInput* input = clMenuInput::getInstance();
    return input != nullptr && input->chkSW(bit);
}

}  // namespace

clSeqNameEntryThread::clSeqNameEntryThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.timeAttack = l_arg == nullptr || *l_arg == VARIANT_TIME_ATTACK;
    PlayFile(p.background, BACKGROUND_ANIME, MENU_LOOP_WHOLE);
    p.background.loadSprite();
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clEntryName start = work != nullptr ? work->getName() : clEntryName::blank();
    for (int k = 0; k < NAME_LENGTH; ++k) {
        p.name.setLetter(k, start.getChar(k));
    }

    PlayFile(p.titleAnchor, TITLE_ANCHOR_ANIME, MENU_LOOP_WHOLE);
    // The anchor's part is replaced by a dummy box, and draw() puts the title at that box's
    // position. The time anchor below does the same for the timer.
    p.titleAnchor.setImageReplace(ANCHOR_PART, &p.titleBox);
    p.titleAnchor.loadSprite();
    PlayFile(p.title, TITLE_ANIME, TITLE_APPEAR);
    p.title.setImageReplace(TITLE_BIKE_PART, nsMenuTitle::BikeReplaceID[PlayerBike()]);
    p.title.setImageReplace(TITLE_NAME_PART, TITLE_NAME_IMAGE);
    p.title.loadSprite();

    p.information.setup(INFORMATION_LAYOUT, PANEL_DELAY);
    PlayFile(p.timeAnchor, TIME_ANCHOR_ANIME, MENU_LOOP_WHOLE);
    p.timeAnchor.setImageReplace(ANCHOR_PART, &p.timeBox);
    p.timeAnchor.loadSprite();
    p.timer.set(NameEntrySeconds());
    p.fader.setFade(1.0f, 1.0f, 0.0f, true);

    const clEntryName record = RecordName(p.timeAttack);
    for (int k = 0; k < NAME_LENGTH; ++k) {
        // Characters of 0 become BLANK, so the row gets a letter for each slot even when the
        // record's name is short.
        p.recordName.setLetter(k, record.getChar(k) != 0 ? record.getChar(k) : BLANK);
    }
    p.recordName.hold();

    const stRankVariant month = MONTH_RANK[p.timeAttack ? 1 : 0];
    const int monthPlace = work != nullptr ? (p.timeAttack ? work->getTAMonthRanking() : work->getBTMonthRanking()) : 0;
    PlayFile(p.rank, RANK_ANIME, MENU_HIDE_WHOLE);
    // The work space counts places from 0 and the announcement from 1, so a monthly ranking of 4
    // is announced as place 5. This prepares the first runRankin_().
    setRank_(month.base, month.voice, monthPlace + 1);
    p.rank.loadSprite();

    if (start.isSet()) {
        p.window.startOnFirstCell();
    }
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(COVER_IMAGE, false);
    }
    nsAudio::SNDListenerResetParam();
    if (clMenuInput* input = clMenuInput::getInstance()) {
        // Read before the new rate is set, because the destructor puts this value back.
        p.savedRepeat = input->getRepeatSet();
        input->setRepeatSet(clMenuInput::REPEAT_NAME_ENTRY);
    }
}

clSeqNameEntryThread::~clSeqNameEntryThread()
{
    if (clMenuInput* input = clMenuInput::getInstance()) {
        input->setRepeatSet(m_pimpl->savedRepeat);
    }
    l_arg.reset();
}

const clMenuWindow& clSeqNameEntryThread::getWindow() const { return m_pimpl->window; }
const clMenuName& clSeqNameEntryThread::getName() const { return m_pimpl->name; }
const clMenuName& clSeqNameEntryThread::getRecordName() const { return m_pimpl->recordName; }
const clSpriteAnime& clSeqNameEntryThread::getRank() const { return m_pimpl->rank; }
int clSeqNameEntryThread::getRankState() const { return m_pimpl->rankState; }
const clFader& clSeqNameEntryThread::getFader() const { return m_pimpl->fader; }
std::u32string clSeqNameEntryThread::getEntered() const { return m_pimpl->entered; }
float clSeqNameEntryThread::getCover() const { return m_pimpl->cover; }

// Picks the segment block by the number of digits and sets two images for each of three digits.
// Place 7 gives index 2 and the digits 0, 0, 7; place 42 gives index 1 and 0, 4, 2; place 100
// gives index 0 and 1, 0, 0. It starts nothing: runRankin_() uses rankBase and voice afterwards,
// so this has to come first.
void clSeqNameEntryThread::setRank_(int base, int voice, int place)
{
    stPimpl& p = *m_pimpl;
    const int digits = place < 10 ? 2 : (place < 100 ? 1 : 0);
    p.rankBase = base + nsRankin::RankOffset[digits];
    p.voice = voice;
    const int digit[3] = {place / 100 % 10, place / 10 % 10, place % 10};
    for (int k = 0; k < 3; ++k) {
        for (int image = 0; image < 2; ++image) {
            p.rank.setImageReplace(nsRankin::ReplaceBaseID[k][image], nsRankin::ReplaceNoID(digit[k], image));
        }
    }
}

void clSeqNameEntryThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    // Music that is already streaming plays on instead of starting again.
    if (!nsAudio::SNDStreamIsPlaying()) {
        nsAudio::SNDStreamSetLoop(true);
        PlayMusic(MUSIC);
    }
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->stoppedBuffer(false);
    }
    open_();
    frames_(PAUSE_FRAMES);

    const int allTime = p.allTimePlace();
    // The picture stays at half brightness through the announcements. The last one brings it back,
    // so runRankin_() has to be told whether another follows.
    p.fader.setFade(1.0f, DARKENED, FADE_SECONDS, true);
    runRankin_(allTime < 0);
    if (allTime >= 0) {
        // The first announcement left this true; uncleared, the second would not wait for its
        // closing segment.
        p.rankDone = false;
        const stRankVariant all = ALL_TIME_RANK[p.timeAttack ? 1 : 0];
        setRank_(all.base, all.voice, allTime + 1);
        runRankin_(true);
    }

    // From here the state and the counter serve the banner. Its sound is due on frame 37 and the
    // wait below takes 20, so it falls 17 frames after the board is told to open.
    p.recordState = RECORD_BANNER;
    p.recordCounter = 0;
    p.banner.init(BANNER_ANIME, BANNER_MASK_ANIME);
    PlayRow(p.banner.getPicture(), BANNER_APPEAR);
    PlayRow(p.banner.getMask(), BANNER_APPEAR);
    frames_(BANNER_FRAMES);

    p.name.appear();
    p.window.open();
    EnableMenuInput(true);
    runSelect_();
    EnableMenuInput(false);
    frames_(END_FRAMES);
    FadeScreen(1.0f, 0.0f, FADE_SECONDS);
    frames_(FADE_FRAMES);
}

// There are two ways in. With the screen fade at 0, the cover is dropped at once and the whole
// screen fades up in 10 frames. Otherwise the cover image thins out over 60 frames, standing at
// 0.5 when i is 30.
void clSeqNameEntryThread::open_()
{
    stPimpl& p = *m_pimpl;
    if (ScreenFade() <= 0.0f) {
        p.cover = 0.0f;
        FadeScreen(0.0f, 1.0f, FADE_SECONDS);
        frames_(FADE_FRAMES);
        return;
    }
    for (int i = 0; i < COVER_FRAMES; ++i) {
        p.cover = 1.0f - static_cast<float>(i) / static_cast<float>(COVER_FRAMES);
        yield();
    }
    p.cover = 0.0f;
}

// Plays the announcement prepared by setRank_(): the opening, a loop of up to 120 frames that a
// start press cuts short, and the closing. yield() turns opening into loop and sets rankDone after
// the closing, so the two while loops here just pass frames until that happens.
void clSeqNameEntryThread::runRankin_(bool last)
{
    stPimpl& p = *m_pimpl;
    p.rankState = RANK_OPENING;
    p.rank.setAnime(ANM_ONCE, p.rankBase + 1, RANK_FRAMES, 1);
    PlayOneshot(p.voice);
    while (p.rankState != RANK_LOOP) {
        yield();
    }
    EnableMenuInput(true);
    LampViewOn();
    bool decided = false;
    for (int i = 0; i < RANK_WAIT && !decided; ++i) {
        decided = MenuStartPressed();
        if (decided) {
            LampSelect();
        } else {
            yield();
        }
    }
    p.rankState = RANK_CLOSING;
    p.rank.setAnime(ANM_ONCE, p.rankBase + 81, RANK_FRAMES, 1);
    StopOneshot(p.voice);
    if (last) {
        p.fader.setFade(DARKENED, 1.0f, FADE_SECONDS, true);
    }
    while (!p.rankDone) {
        yield();
    }
    // A press has already been answered by LampSelect(), so the lamp view is switched off here
    // only after a time-out.
    if (!decided) {
        LampViewOff();
    }
    EnableMenuInput(false);
}

// Takes over the starting name, waits for the board to finish opening, then repeats selectFrame_()
// until it reports the end and lets finish_() store the name. The time limit is counted down in
// selectFrame_(), so the opening costs the player no time.
void clSeqNameEntryThread::runSelect_()
{
    stPimpl& p = *m_pimpl;
    float seconds = NameEntrySeconds();
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clEntryName start = work != nullptr ? work->getName() : clEntryName::blank();
    for (int k = 0; k < NAME_LENGTH; ++k) {
        p.entered[static_cast<std::size_t>(k)] = start.getChar(k);
    }
    p.information.setDelay(SELECT_PANEL_DELAY);
    while (p.window.getState() != clMenuWindow::WINDOW_OPEN) {
        yield();
    }
    p.name.setLetter(p.name.getPosition(), p.window.getCursorChar());
    LampViewOn();
    PlayOneshot(SOUND_BOARD);
    // A brake already held at this point counts as pulled, so it erases nothing until it is
    // released and pulled again.
    p.braked = Brake() >= BRAKE_PULL;
    while (!selectFrame_(seconds)) {
    }
    finish_();
}

// Handles the cursor first, then the press, the brake and the clock. True means that END was
// decided or that time ran out; a time-out returns without passing another frame.
bool clSeqNameEntryThread::selectFrame_(float& seconds)
{
    stPimpl& p = *m_pimpl;
    const bool open = p.window.getState() == clMenuWindow::WINDOW_OPEN;
    const int move = MenuCursorMove();
    if (move != 0 && open) {
        PlayOneshot(SOUND_MOVE);
        p.window.move(move);
    }
    const int row = MenuSwitch(nsInputBit::SHIFT_DOWN) ? 1 : (MenuSwitch(nsInputBit::SHIFT_UP) ? -1 : 0);
    if (row != 0 && open) {
        PlayOneshot(SOUND_MOVE);
        p.window.moveRow(row);
    }
    const int at = p.name.getPosition();
    const bool onButton = p.window.getButton() != clMenuWindow::NO_BUTTON;
    // The row previews the letter under the cursor without entering it. On a button there is no
    // letter to preview, so the slot shows what was entered there.
    p.name.setLetter(at, onButton ? p.entered[static_cast<std::size_t>(at)] : p.window.getCursorChar());
    bool end = false;
    if (MenuStartPressed()) {
        // Read before decide_(), which moves the cursor to END after the last letter. Read
        // afterwards, the press that enters the fifth letter would also end the entry.
        end = p.window.getButton() == clMenuWindow::BUTTON_END;
        decide_();
    }
    const bool braked = Brake() >= BRAKE_PULL;
    // Acts on the frame the pull reaches 0.7, not while it is held: readings of 0.5, 0.8 and 0.9
    // erase one letter.
    if (braked && !p.braked) {
        erase_();
    }
    p.braked = braked;
    if (move != 0) {
        p.information.steer(move);
    }
    if (row != 0) {
        p.information.setAnime_(clMenuInformation::ITEM_SHIFT, row < 0 ? PANEL_ROW_UP : PANEL_ROW_DOWN);
    }
    // Each call takes off 1/60 s whatever the real time, so a limit of 30 seconds would last about
    // 1800 frames.
    seconds -= FRAME_SECONDS;
    p.timer.set(seconds);
    if (seconds <= 0.0f) {
        PlayOneshot(SOUND_DECIDE);
        p.window.setEndCursor();
        LampSelect();
        return true;
    }
    yield();
    return end;
}

// Acts on the cell or button under the cursor. END falls to the default case, since selectFrame_()
// has already noted it and ends the loop.
void clSeqNameEntryThread::decide_()
{
    stPimpl& p = *m_pimpl;
    p.information.select(false);
    const int button = p.window.getButton();
    LampSelectKeep(button == clMenuWindow::BUTTON_END);
    switch (button) {
    case clMenuWindow::NO_BUTTON: {
        // Kept before move(1) changes the position. After slot 4, the last of five, the cursor
        // goes to END.
        const int at = p.name.getPosition();
        p.entered[static_cast<std::size_t>(at)] = p.window.getCursorChar();
        p.name.setLetter(at, p.window.getCursorChar());
        p.name.setState(clMenuName::ROW_CHANGED);
        p.name.move(1);
        if (at == NAME_LENGTH - 1) {
            p.window.setEndCursor();
        }
        PlayOneshot(SOUND_DECIDE);
        break;
    }
    case clMenuWindow::BUTTON_UPPER:
    case clMenuWindow::BUTTON_LOWER:
        p.window.setUpper(button == clMenuWindow::BUTTON_UPPER);
        PlayOneshot(SOUND_DECIDE);
        break;
    case clMenuWindow::BUTTON_ERASE:
        erase_();
        break;
    case clMenuWindow::BUTTON_LEFT:
    case clMenuWindow::BUTTON_RIGHT:
        p.name.move(button == clMenuWindow::BUTTON_LEFT ? -1 : 1);
        PlayOneshot(SOUND_DECIDE);
        break;
    default:
        break;
    }
}

// Serves both the erase button and the brake. The slot is blanked in the shown row and in
// `entered`, because finish_() reads the latter, and then the position steps back by one.
void clSeqNameEntryThread::erase_()
{
    stPimpl& p = *m_pimpl;
    const int at = p.name.getPosition();
    p.name.setLetter(at, BLANK);
    p.entered[static_cast<std::size_t>(at)] = BLANK;
    p.name.setState(clMenuName::ROW_CHANGED);
    p.name.move(-1);
    PlayOneshot(SOUND_ERASE);
}

void clSeqNameEntryThread::finish_()
{
    stPimpl& p = *m_pimpl;
    // ResetList and the name check both get the name with one blank added, six characters in all,
    // so list entries need that trailing blank to match.
    const std::u32string name = p.entered + BLANK;
    const bool reset = std::ranges::find(ResetList, std::u32string_view(name)) != std::end(ResetList);
    if (!reset && nsNameCheck::Check(name)) {
        PlayOneshot(SOUND_ACCEPTED);
    } else {
        // Returns to slot 0 first; from position 3 this is move(-3). The default letters then go
        // into the row and into `entered` alike, as the copy below takes them from there.
        p.name.move(-p.name.getPosition());
        for (int k = 0; k < NAME_LENGTH; ++k) {
            p.name.setLetter(p.name.getPosition(), DefaultName[k]);
            p.name.move(1);
            p.entered[static_cast<std::size_t>(k)] = DefaultName[k];
        }
        p.window.setEndCursor();
        PlayOneshot(SOUND_ERASE);
    }
    for (int item = 0; item < nsMenuInformation::ITEM_NUM; ++item) {
        p.information.setAnime_(item, PANEL_ROW_LEAVE);
    }
    p.name.confirm();
    // Starts zeroed and has to have room for the five characters copied in.
    clEntryName::tChars chars{};
    std::ranges::copy(p.entered, chars.begin());
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        if (p.timeAttack) {
            work->setTimeAttackName(clEntryName(false, chars));
        } else {
            work->setName(clEntryName(false, chars));
        }
    }
}

void clSeqNameEntryThread::frames_(int count)
{
    for (int i = 0; i < count; ++i) {
        yield();
    }
}

// Passes one frame: steps the states, updates the sprites and hands control back through
// clFiber::yield() at the end. Code on this screen's thread has to wait through here and not
// through the base class, or the states it waits for stand still.
void clSeqNameEntryThread::yield()
{
    stPimpl& p = *m_pimpl;
    p.background.update();
    switch (p.recordState) {
    case RECORD_WAITING:
        if (--p.recordCounter <= 0) {
            p.recordName.reveal();
            p.recordState = RECORD_REVEALING;
        }
        break;
    case RECORD_REVEALING:
        // The first letter's segment stands for the whole row.
        if (SegmentEnded(p.recordName.getLetter(0).letter)) {
            p.recordName.settle();
            p.recordState = RECORD_SHOWN;
        }
        break;
    case RECORD_BANNER:
        if (++p.recordCounter == BANNER_SOUND_FRAME) {
            PlayOneshot(SOUND_BANNER);
        }
        if (SegmentEnded(p.banner.getPicture())) {
            PlayRow(p.banner.getPicture(), BANNER_LOOP);
            PlayRow(p.banner.getMask(), BANNER_LOOP);
            p.recordState = RECORD_SHOWN;
        }
        break;
    default:
        break;
    }
    p.recordName.update();
    p.banner.update();
    p.name.update();
    p.window.update();
    if (p.rankState == RANK_OPENING && SegmentEnded(p.rank)) {
        // Counts just the frames after the opening has ended: the 70th of them finds hold at 1 and
        // starts the loop.
        if (p.hold <= 1) {
            p.rankState = RANK_LOOP;
            p.rank.setAnime(ANM_LOOP, p.rankBase + 21, 59, 1);
        }
        p.hold -= 1;
    } else if (p.rankState == RANK_CLOSING && SegmentEnded(p.rank)) {
        p.rankState = RANK_HIDDEN;
        p.rankDone = true;
        p.rank.setAnime(ANM_HIDE_AT_END, 0, 0, 1);
    }
    p.rank.update();
    p.information.update();
    if (!p.titleLooping && SegmentEnded(p.title)) {
        p.titleLooping = true;
        PlayRow(p.title, TITLE_LOOP);
    }
    p.titleAnchor.update();
    p.title.update();
    p.timeAnchor.update();
    p.fader.update();
    // For the first 390 frames, 6.5 seconds, the timer is neither updated here nor drawn by
    // draw(). The player's time limit is counted separately, in selectFrame_().
    if (p.timerDelay > 0) {
        p.timerDelay -= 1;
    } else {
        p.timer.update();
    }
    clFiber::yield();
}

// The order sets what is darkened: the fader comes after the background, names and board, and
// before the announcement, panel, title and timer. The cover is entered last, with its strength as
// alpha.
void clSeqNameEntryThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.background.draw();
    p.recordName.draw(false);
    p.banner.draw(nullptr);
    p.name.draw(true);
    p.window.draw();
    p.fader.draw();
    p.rank.draw();
    p.information.draw();
    p.titleAnchor.draw();
    p.title.setPosition(p.titleBox.m_position[0], p.titleBox.m_position[1]);
    p.title.draw();
    p.timeAnchor.draw();
    if (p.timerDelay <= 0) {
        p.timer.draw(p.timeBox.m_position[0], p.timeBox.m_position[1]);
    }
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (p.cover > 0.0f && frame != nullptr) {
        clSpriteEntry cover;
        cover.m_image_id = COVER_IMAGE;
        cover.m_modulate[3] = p.cover;
        frame->getSpriteManager()->entry(cover);
    }
}

namespace {

clSeqNameEntryThread* CreateNameEntry(clFiberManager& manager, int variant)
{
    // Set before CreateScreen(), because the constructor reads it.
    l_arg = std::make_unique<int>(variant);
    clSeqNameEntryThread* screen = CreateScreen<clSeqNameEntryThread>(manager);
    // Without a screen no destructor will clear the argument, so it is cleared here.
    if (screen == nullptr) {
        l_arg.reset();
    }
    return screen;
}

}  // namespace

clSeqNameEntryThread* seqNameEntryTA(clFiberManager& manager)
{
    return CreateNameEntry(manager, clSeqNameEntryThread::VARIANT_TIME_ATTACK);
}

clSeqNameEntryThread* seqNameEntryBT(clFiberManager& manager)
{
    return CreateNameEntry(manager, clSeqNameEntryThread::VARIANT_BATTLE);
}
