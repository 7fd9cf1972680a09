/*
 * Runs the bike selection screen as a fiber. The run loop turns cursor moves, held shift buttons
 * and the countdown into a bike number and a colour, while change_ and decide_ pass each step on
 * to the picture layers, the title, the turntable and the sounds. Every wait goes through this
 * class's yield, which advances the animations before giving up the turn. The draw method then
 * stacks sprites and 3D bikes in a fixed order. The choice ends up in the work space: the colour
 * on decision, the bike type after the closing fade.
 */
#include "seq/seqBikeSelect.h"

#include <tuple>

#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/lua/clConfig.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"
#include "common/sprite/clSpriteMask.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "seq/clBikeSelect3DModels.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/clMenuBattleBikeInfo.h"
#include "seq/util/clMenuInformation.h"
#include "seq/util/clMenuTimer.h"

namespace {

// One sixth of a second is 10 frames of FRAME_SECONDS, so this must be kept in step with
// FADE_FRAMES, the number of turns run waits for a fade.
constexpr float FADE_SECONDS = 0.16666667f;
constexpr float FRAME_SECONDS = 0.016666668f;
constexpr int FADE_FRAMES = 10;
constexpr int OPENING_FRAMES = 2;
constexpr int PROMPT_PASS = 29;
constexpr int DECIDED_FRAMES = 60;

constexpr stMenuAnimRow OPENING_ROW = {ANM_ONCE, 1, 99};
constexpr stMenuAnimRow BACKGROUND_REST_ROW = {ANM_LOOP, 101, 119};
constexpr stMenuAnimRow BACKGROUND_CHANGE_ROW = {ANM_ONCE, 221, 29};
constexpr stMenuAnimRow REST_ROW = {ANM_LOOP, 101, 59};
constexpr stMenuAnimRow FRAME_CHANGE_ROW = {ANM_ONCE, 201, 29};
constexpr stMenuAnimRow FRAME_DECIDED_ROW = {ANM_ONCE, 301, 29};
constexpr stMenuAnimRow PLATE_LEFT_ROW = {ANM_ONCE, 201, 29};
constexpr stMenuAnimRow PLATE_RIGHT_ROW = {ANM_ONCE, 301, 29};
constexpr stMenuAnimRow PLATE_DECIDED_ROW = {ANM_ONCE, 401, 49};
constexpr stMenuAnimRow TITLE_REST_ROW = {ANM_LOOP, 101, 99};
constexpr int TITLE_BIKE_PART = 1131;
constexpr int TITLE_NAME_PART = 690;
constexpr int TITLE_NAME_IMAGE = 885;
constexpr int SHIFT_PART = 1038;
constexpr int SHIFT_IMAGE = 1039;
constexpr int ROW_SHIFT_UP = 6;
constexpr int ROW_SHIFT_DOWN = 7;

// The parts of a layer that show the bike's pictures: those the change segment brings
// in and those of the rest loop, and the pictures of each bike (0 naked, 1 super sports,
// 2 big scooter, 3 american, 4 motard).
struct stLayerParts {
    // How many entries of each row are in use. The background and the frame fill two of three; the
    // third is zero and is not read, because the loops stop at count.
    int count;
    int incoming[3];
    int resting[3];
    int images[5][3];
};
// The background and its logo, the frame and its logo, the plate's three letterings.
constexpr stLayerParts BackgroundParts = {
    2, {49, 491}, {48, 490}, {{49, 491}, {51, 493}, {48, 490}, {47, 489}, {50, 492}}};
constexpr stLayerParts FrameParts = {
    2, {587, 657}, {588, 658}, {{588, 658}, {590, 660}, {587, 657}, {586, 656}, {589, 659}}};
constexpr stLayerParts PlateParts = {
    3,
    {662, 1484, 1583},
    {663, 1485, 1583},
    {{663, 1485, 1583}, {665, 1487, 1585}, {662, 1484, 1582}, {661, 1483, 1581}, {664, 1486, 1584}}};

// One layer of the picture that follows the bike under the cursor.
struct stBikeLayer {
    // A layer goes from OPENING or CHANGING to RESTING when its segment ends. DECIDED is not left
    // by update.
    enum emState { OPENING, RESTING, CHANGING, DECIDED };

    clSpriteAnime anime;
    // Points at one of the constant tables above. It is null until start, so start must come
    // before any other call.
    const stLayerParts* parts = nullptr;
    stMenuAnimRow rest = REST_ROW;
    int bike = 0;
    int state = OPENING;

    // Puts the current bike's pictures into the given parts. On the frame layer with bike 1, the
    // incoming parts 587 and 657 get images 590 and 660, and the resting parts 588 and 658 get the
    // same two.
    void show(const int (&where)[3])
    {
        for (int i = 0; i < parts->count; ++i) {
            anime.setImageReplace(where[i], parts->images[bike][i]);
        }
    }
    void start(int file, const stLayerParts& layerParts, const stMenuAnimRow& restRow, int b)
    {
        parts = &layerParts;
        rest = restRow;
        bike = b;
        PlayFile(anime, file, OPENING_ROW);
        show(parts->incoming);
        show(parts->resting);
    }
    // Just the incoming parts take the new bike here. The resting parts keep the old one until the
    // segment ends and update swaps them, so both bikes can be on view during the change.
    void change(int b, const stMenuAnimRow& row)
    {
        bike = b;
        state = CHANGING;
        show(parts->incoming);
        PlayRow(anime, row);
    }
    void decide(const stMenuAnimRow& row)
    {
        state = DECIDED;
        // Both sets are written because the decision may fall in the middle of a change, when the
        // resting parts still hold the previous bike.
        show(parts->incoming);
        show(parts->resting);
        PlayRow(anime, row);
    }
    // The opening or change segment has ended: the resting parts take the bike and the
    // rest loop starts.
    void update()
    {
        // DECIDED is left out on purpose of the test, so the decision segment is not replaced by
        // the rest loop when it ends.
        if ((state == OPENING || state == CHANGING) && anime.isBound()) {
            state = RESTING;
            show(parts->resting);
            PlayRow(anime, rest);
        }
        anime.update();
    }
};

// Adding 5 keeps the remainder from going negative: bike 0 moved by -1 gives 4 % 5 = 4, and bike 4
// moved by 1 gives 10 % 5 = 0.
int WrapBike(int bike) { return (bike + 5) % 5; }

// Loads the pictures of all five bikes up front, eight per bike counting the title's, so that a
// cursor move has only to swap image numbers.
void LoadImages()
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return;
    }
    for (int b = 0; b < 5; ++b) {
        for (const stLayerParts* layer : {&BackgroundParts, &FrameParts, &PlateParts}) {
            for (int i = 0; i < layer->count; ++i) {
                images->load(layer->images[b][i], false);
            }
        }
        images->load(nsMenuTitle::BikeReplaceID[b], false);
    }
}

}  // namespace

struct clSeqBikeSelectThread::stPimpl {
    // Declared first and so destroyed last: the animations, the timer and the information panel
    // below are given its address.
    clSpriteManager sprites{SPRITES};
    clSpriteAnime headerTitle;
    clSpriteAnime headerTimer;
    clSpriteAnimeDummyBox titleAnchor;
    clSpriteAnimeDummyBox timerAnchor;
    stBikeLayer background;
    stBikeLayer frame;
    stBikeLayer plate;
    clSpriteAnime title{&sprites};
    // Set once the title's opening has ended, so that the rest loop is started a single time and
    // not on every later turn.
    bool titleLooping = false;
    clMenuTimer timer;
    clMenuInformation information;
    clMenuBattleBikeInfo bikeInfo;
    std::unique_ptr<clBikeSelect3DModels> turntable;
    int drawCount = 0;
};

clSeqBikeSelectThread::clSeqBikeSelectThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    const int bike = PlayerBike();
    p.turntable = std::make_unique<clBikeSelect3DModels>(bike);
    for (auto [header, anchor, file] : {std::tuple{&p.headerTitle, &p.titleAnchor, HEADER_TITLE_ANIME},
                                        std::tuple{&p.headerTimer, &p.timerAnchor, HEADER_TIMER_ANIME}}) {
        PlayFile(*header, file, MENU_LOOP_WHOLE);
        // The dummy box stands in for a part of the header animation. Its position is what draw
        // later uses to place the title and the timer.
        header->setImageReplace(ANCHOR_PART, anchor);
        header->loadSprite();
    }
    // The title is given the sprite manager in its initialiser; these three are default-built
    // inside their layers and need it here, before their sprites are loaded.
    for (clSpriteAnime* own : {&p.background.anime, &p.frame.anime, &p.plate.anime}) {
        own->setSpriteManager(&p.sprites);
    }
    p.background.start(BACKGROUND_ANIME, BackgroundParts, BACKGROUND_REST_ROW, bike);
    p.frame.start(FRAME_ANIME, FrameParts, REST_ROW, bike);
    p.plate.start(PLATE_ANIME, PlateParts, REST_ROW, bike);
    PlayFile(p.title, TITLE_ANIME, OPENING_ROW);
    p.title.setImageReplace(TITLE_BIKE_PART, nsMenuTitle::BikeReplaceID[bike]);
    p.title.setImageReplace(TITLE_NAME_PART, TITLE_NAME_IMAGE);
    for (clSpriteAnime* sprite : {&p.background.anime, &p.frame.anime, &p.plate.anime, &p.title}) {
        sprite->loadSprite();
    }
    LoadImages();
    p.timer.setSpriteManager(&p.sprites);
    // This sets the displayed value. The run loop keeps its own count from the same setting and
    // writes it here again on each pass.
    p.timer.set(clConfig::getSeqTimer().m_bike_select);
    p.information.setup(INFORMATION_LAYOUT);
    p.information.setSpriteManager(&p.sprites);
    p.information.setImageReplace(clMenuInformation::ITEM_SHIFT, SHIFT_PART, SHIFT_IMAGE);
    p.bikeInfo.setup(CHOOSING_SCENE);
    const clWorkSpace* work = clWorkSpace::getInstance();
    clBattle* battle = clBattle::getInstance();
    if (battle != nullptr && work != nullptr && work->isBattle()) {
        battle->setScene(CHOOSING_SCENE);
        battle->getMenuData().setBikeType(bike);
    }
    nsAudio::SNDListenerResetParam();
}

clSeqBikeSelectThread::~clSeqBikeSelectThread() = default;

const clBikeSelect3DModels& clSeqBikeSelectThread::getTurntable() const { return *m_pimpl->turntable; }
const clSpriteAnime& clSeqBikeSelectThread::getBackground() const { return m_pimpl->background.anime; }
const clSpriteAnime& clSeqBikeSelectThread::getFrame() const { return m_pimpl->frame.anime; }
const clSpriteAnime& clSeqBikeSelectThread::getPlate() const { return m_pimpl->plate.anime; }
const clSpriteAnime& clSeqBikeSelectThread::getTitle() const { return m_pimpl->title; }
const clMenuInformation& clSeqBikeSelectThread::getInformation() const { return m_pimpl->information; }
const clSpriteManager& clSeqBikeSelectThread::getSpriteList() const { return m_pimpl->sprites; }
int clSeqBikeSelectThread::getDrawCount() const { return m_pimpl->drawCount; }

void clSeqBikeSelectThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    // The screen is not faded in yet. The first draw call builds the colour models and shows
    // nothing, so these turns keep that empty frame out of the fade.
    wait_(OPENING_FRAMES);
    // Music already playing is left alone and runs on into this screen.
    if (!nsAudio::SNDStreamIsPlaying()) {
        nsAudio::SNDStreamSetLoop(true);
        PlayMusic(MUSIC);
    }
    FadeScreen(0.0f, 1.0f, FADE_SECONDS);
    wait_(FADE_FRAMES);
    float rest = clConfig::getSeqTimer().m_bike_select;
    int bike = PlayerBike();
    // Input opens after the fade-in has been waited out, so the choice cannot change before the
    // screen is visible.
    EnableMenuInput(true);
    LampViewOn();
    int color = 1;
    clInputDevice* input = clInputDevice::getInstance();
    clBattle* battle = clBattle::getInstance();
    for (int pass = 1;; ++pass) {
        // The cursor is ignored while the turntable is still counting, so the bikes turn one step
        // at a time and a change is not cut short by the next.
        const int move = p.turntable->getCounter() != 0 ? 0 : MenuCursorMove();
        const int next = WrapBike(bike + move);
        if (next != bike) {
            bike = next;
            change_(bike, move);
        }
        if (battle != nullptr) {
            battle->getMenuData().setBikeType(bike);
        }
        // Sixty passes take off one second. The pass that reaches zero leaves before the shift
        // buttons are read, so a timeout keeps the colour of the pass before it, or 1 if there was
        // none.
        rest -= FRAME_SECONDS;
        p.timer.set(rest);
        if (rest <= 0.0f) {
            PlayOneshot(DECISION_SOUND);
            break;
        }
        // The colour lasts as long as the button is held: none gives index 0, shift up 1 and shift
        // down 2, and up wins if both are held. Letting go returns to index 0.
        int index = 0;
        if (input != nullptr && input->getButton(nsInputBit::SHIFT_UP, 0xff)) {
            index = 1;
            // The button state picks the colour on every pass, while the trigger starts the
            // panel's row just on the pass where the press begins.
            if (input->getTrigger(nsInputBit::SHIFT_UP, 0xff)) {
                p.information.setItem(clMenuInformation::ITEM_SHIFT, clMenuInformation::STATE_STEERING, ROW_SHIFT_UP);
            }
        } else if (input != nullptr && input->getButton(nsInputBit::SHIFT_DOWN, 0xff)) {
            index = 2;
            if (input->getTrigger(nsInputBit::SHIFT_DOWN, 0xff)) {
                p.information.setItem(clMenuInformation::ITEM_SHIFT, clMenuInformation::STATE_STEERING, ROW_SHIFT_DOWN);
            }
        }
        // The work space and the battle data count colours from 1, the turntable from 0, so shift
        // down is index 2 here but colour 3 there.
        color = index + 1;
        p.turntable->setColorIndex(index);
        // Comes after the colour is read, so holding a shift button while pressing this one
        // decides with that colour.
        if (input != nullptr && input->getTrigger(nsInputBit::VIEW_CHANGE, 0xff)) {
            break;
        }
        yield();
        // Passes count from 1, so the voice comes after the 29th yield, and not at all if the
        // player decides earlier.
        if (pass == PROMPT_PASS) {
            PlayOneshot(PROMPT_VOICE);
        }
    }
    decide_(bike, color);
    wait_(DECIDED_FRAMES);
    FadeScreen(1.0f, 0.0f, FADE_SECONDS);
    wait_(FADE_FRAMES);
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        // The bike type is stored after the closing fade, whereas decide_ has already stored the
        // colour.
        work->setBikeType(bike);
    }
}

void clSeqBikeSelectThread::change_(int bike, int move)
{
    stPimpl& p = *m_pimpl;
    p.background.change(bike, BACKGROUND_CHANGE_ROW);
    if (p.frame.state != stBikeLayer::DECIDED) {
        p.frame.change(bike, FRAME_CHANGE_ROW);
        // The row follows the sign of the move and not the bike numbers, so going left from bike 0
        // to bike 4 still plays the left segment.
        p.plate.change(bike, move < 0 ? PLATE_LEFT_ROW : PLATE_RIGHT_ROW);
    }
    p.title.setImageReplace(TITLE_BIKE_PART, nsMenuTitle::BikeReplaceID[bike]);
    p.turntable->turn(bike, move);
    p.information.steer(move);
    PlayOneshot(CHANGE_SOUND);
}

void clSeqBikeSelectThread::decide_(int bike, int color)
{
    stPimpl& p = *m_pimpl;
    // Menu input closes before anything else, so the cursor is off through the decision and the
    // closing fade.
    EnableMenuInput(false);
    LampSelect();
    // The prompt may still be speaking and would otherwise run into the bike's own voice.
    StopOneshot(PROMPT_VOICE);
    PlayOneshot(DECISION_SOUND);
    PlayOneshot(BikeVoice[bike]);
    p.frame.decide(FRAME_DECIDED_ROW);
    p.plate.decide(PLATE_DECIDED_ROW);
    p.information.select(true);
    p.turntable->decide();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setBikeColor(color);
    }
    if (clBattle* battle = clBattle::getInstance()) {
        battle->setScene(DECIDED_SCENE);
        battle->getMenuData().setBikeColor(color);
    }
}

void clSeqBikeSelectThread::wait_(int frames)
{
    for (int i = 0; i < frames; ++i) {
        yield();
    }
}

// Hides clFiber::yield on purpose: waiting through this one keeps the layers, title, timer and
// turntable moving, while calling the base directly would freeze them for that turn.
void clSeqBikeSelectThread::yield()
{
    stPimpl& p = *m_pimpl;
    p.headerTitle.update();
    p.headerTimer.update();
    p.background.update();
    p.frame.update();
    p.plate.update();
    if (!p.titleLooping && p.title.isBound()) {
        p.titleLooping = true;
        PlayRow(p.title, TITLE_REST_ROW);
    }
    p.title.update();
    p.timer.update();
    p.bikeInfo.update();
    p.information.update();
    p.turntable->update();
    clFiber::yield();
}

// Collects one group of sprites between begin and end and draws it at once. Using a separate batch
// for each group is what lets draw put 3D bikes between them.
void clSeqBikeSelectThread::drawSprites_(std::initializer_list<clSpriteAnime*> sprites, bool panel)
{
    stPimpl& p = *m_pimpl;
    p.sprites.begin();
    for (clSpriteAnime* sprite : sprites) {
        sprite->draw();
    }
    if (panel) {
        p.information.draw();
        p.timer.draw(p.timerAnchor.m_position[0], p.timerAnchor.m_position[1]);
    }
    p.sprites.end();
    p.sprites.draw();
}

void clSeqBikeSelectThread::draw()
{
    stPimpl& p = *m_pimpl;
    // The colour models are built on the first call, and that frame draws nothing else. The
    // counter goes up on every call, so this happens once.
    if (p.drawCount++ == 0) {
        p.turntable->buildColorModels();
        return;
    }
    p.headerTitle.draw();
    p.headerTimer.draw();
    p.title.setPosition(p.titleAnchor.m_position[0], p.titleAnchor.m_position[1]);
    drawSprites_({&p.background.anime, &p.title}, false);
    // The order gives the depth: the other bikes stand over the background and title but behind
    // the frame and plate, the chosen bike is in front of those, and the information panel and
    // timer lie on top.
    p.turntable->drawOthers();
    drawSprites_({&p.frame.anime, &p.plate.anime}, false);
    p.turntable->drawChosen();
    drawSprites_({}, true);
}

clSeqBikeSelectThread* seqBikeSelect(clFiberManager& manager) { return CreateScreen<clSeqBikeSelectThread>(manager); }
