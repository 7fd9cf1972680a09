/*
 * Runs a two-choice screen as one straight sequence on its own fiber. Each wait goes through
 * yield(), which advances the sprites by a frame and hands control back, and draw() then shows the
 * state that run() left in the shared stPimpl. The virtual hooks are called at fixed points
 * between the steps, so a derived screen changes its behaviour without touching the loop.
 */
#include "seq/util/clChoiceScreenThread.h"

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteMask.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/clMenuInformation.h"
#include "seq/util/clMenuSelect.h"
#include "seq/util/clMenuTimer.h"
#include "seq/util/clMenuTitle.h"

struct clChoiceScreenThread::stPimpl {
    explicit stPimpl(const stChoiceScreenValues& screen) : values(screen) {}

    // A copy, so the struct passed to the constructor need not outlive it.
    const stChoiceScreenValues values;
    clSpriteAnime frame;
    clSpriteAnimeDummyBox timerAnchor;
    clMenuSelect select;
    clMenuTimer timer;
    clMenuInformation information;
    clMenuTitle title;
};

clChoiceScreenThread::clChoiceScreenThread(const stChoiceScreenValues& values)
    : m_pimpl(std::make_unique<stPimpl>(values))
{
    stPimpl& p = *m_pimpl;
    PlayFile(p.frame, FRAME_ANIME, MENU_ONCE_WHOLE);
    // The box takes the place of this part of the frame animation, and draw() puts the countdown
    // at the box's position.
    p.frame.setImageReplace(TIMER_ANCHOR_PART, &p.timerAnchor);
    p.frame.loadSprite();
    p.information.setup(0);
    p.select.setup(values.image, values.cursor);
    // timeLimit is a pointer to member that picks one field of the sequence timers; choose_ starts
    // its countdown from the same field.
    p.timer.set(clConfig::getSeqTimer().*values.timeLimit);
    p.title.setup(values.titleBike, values.titleName);
    nsAudio::SNDListenerResetParam();
}

clChoiceScreenThread::~clChoiceScreenThread() = default;

const clMenuSelect& clChoiceScreenThread::getMenuSelect() const { return m_pimpl->select; }
const clMenuInformation& clChoiceScreenThread::getInformation() const { return m_pimpl->information; }
const clMenuTimer& clChoiceScreenThread::getTimer() const { return m_pimpl->timer; }
const clMenuTitle& clChoiceScreenThread::getTitle() const { return m_pimpl->title; }
clMenuSelect& clChoiceScreenThread::menuSelect_() { return m_pimpl->select; }
clMenuInformation& clChoiceScreenThread::information_() { return m_pimpl->information; }
void clChoiceScreenThread::showTime_(float rest) { m_pimpl->timer.set(rest); }

void clChoiceScreenThread::run(void*)
{
    startMusic_();
    const int first = firstChoice_();
    if (first != m_pimpl->select.getSelected()) {
        m_pimpl->select.hold(first);
    }
    fade_(0.0f, 1.0f);
    EnableMenuInput(true);
    LampViewOn();
    const int choice = waitSelect();
    wait_(decisionFrames_(choice));
    // A false result skips only the fade-out; the result is still written.
    if (settle_(choice)) {
        fade_(1.0f, 0.0f);
    }
    writeResult_(choice);
}

int clChoiceScreenThread::waitSelect()
{
    // The START flag and the pass number are dropped here, so a screen that needs them overrides
    // waitSelect and calls choose_ itself.
    const stChoice chosen = choose_();
    decide_(chosen.choice);
    showDecision_(chosen.choice);
    return chosen.choice;
}

clChoiceScreenThread::stChoice clChoiceScreenThread::choose_()
{
    stPimpl& p = *m_pimpl;
    float rest = clConfig::getSeqTimer().*p.values.timeLimit;
    int choice = p.select.getSelected();
    for (int pass = 1;; ++pass) {
        const int move = MenuCursorMove();
        // Keeps the choice at 0 or 1 without wrapping: from 1 a move of +1 gives 2 and stays 1,
        // from 0 a move of -1 gives -1 and stays 0.
        choice = move + choice > 0 ? 1 : 0;
        // The panel reacts to every move, even one against the end, while the cursor changes only
        // when the choice does.
        if (move != 0) {
            p.information.steer(move);
        }
        // Passes count from 1 with one yield between them, so the voice plays once, after 29
        // yields, and not at all if the choice ends sooner.
        if (pass == PROMPT_PASS) {
            PlayOneshot(p.values.promptVoice);
        }
        if (choice != p.select.getSelected()) {
            p.select.change(choice);
        }
        rest -= FRAME_SECONDS;
        p.timer.set(rest);
        // Tested before START, so a press in the pass where time runs out is reported as a
        // timeout. The cursor move of that pass still counts.
        if (rest <= 0.0f) {
            return {choice, false, pass};
        }
        if (MenuStartPressed()) {
            return {choice, true, pass};
        }
        yield();
    }
}

void clChoiceScreenThread::showDecision_(int choice) { showDecision_(choice, m_pimpl->information); }

void clChoiceScreenThread::showDecision_(int choice, clMenuInformation& panel)
{
    m_pimpl->select.decide(choice);
    PlayOneshot(DECISION_SOUND);
    panel.select(true);
}

void clChoiceScreenThread::wait_(int frames)
{
    for (int i = 0; i < frames; ++i) {
        yield();
    }
}

void clChoiceScreenThread::fade_(float from, float to)
{
    // The wait matches the fade: 10 frames of 1/60 s are 0.1667 s. Change both constants together,
    // or the screen moves on before or after the fade ends.
    FadeScreen(from, to, FADE_SECONDS);
    wait_(FADE_FRAMES);
}

void clChoiceScreenThread::yield()
{
    stPimpl& p = *m_pimpl;
    p.frame.update();
    p.select.update();
    p.timer.update();
    p.information.update();
    p.title.update();
    updateExtras_();
    // Comes last so that the sprites are up to date before the frame loop runs again. Waits must
    // use this class's yield, since calling the base one directly would leave the sprites standing
    // still.
    clFiber::yield();
}

void clChoiceScreenThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.frame.draw();
    if (showsChoice_()) {
        p.select.draw();
    }
    p.timer.draw(p.timerAnchor.m_position[0], p.timerAnchor.m_position[1]);
    p.information.draw();
    p.title.draw();
    drawExtras_();
}
