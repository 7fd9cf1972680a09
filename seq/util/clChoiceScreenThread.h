#pragma once

#include <memory>

#include "common/lua/clConfig.h"
#include "common/seq/clFiber.h"

class clMenuInformation;
class clMenuSelect;
class clMenuTimer;
class clMenuTitle;

// What a two-choice screen feeds the pattern.
struct stChoiceScreenValues {
    // The screen's time limit among the screen time limits.
    float stSeqTimer::*timeLimit;
    // The plate's picture, the prompt, the labels of choice 0 and choice 1.
    int image[4];
    // The choices' names on the cursor; 0 keeps the file's own.
    int cursor[2];
    // The title's bike frame and name.
    int titleBike;
    int titleName;
    // The prompt voice of the 30th frame of the choice.
    int promptVoice;
};

// The two-choice screen: a framed plate with a cursor on one of two choices, a countdown,
// a panel that shows how to choose and a title. It fades in, lets the player steer
// between the choices until START or the time limit decides the one under the cursor,
// shows the decision, waits, fades out and writes the result. Each screen derives from
// it with its values and its own steps (music, the first choice, the order of its
// decision calls, what it writes, and anything it shows besides).
//
// Built on the main thread by the screen's factory (CreateScreen); `run` and `yield`
// run on the screen's own thread, `draw` on the main thread, never at the same time.
// A screen that is killed stops at its next yield and writes nothing.
class clChoiceScreenThread : public clFiber {
public:
    static constexpr int FRAME_ANIME = 135;
    static constexpr int TIMER_ANCHOR_PART = 266;
    static constexpr float FADE_SECONDS = 0.16666667f;
    static constexpr int FADE_FRAMES = 10;
    static constexpr int PROMPT_PASS = 30;
    static constexpr int DECISION_FRAMES = 50;
    static constexpr int DECISION_SOUND = 125;
    static constexpr float FRAME_SECONDS = 0.016666668f;

    ~clChoiceScreenThread() override;

    // The screen's life, on its own thread.
    void run(void* arg);
    // One frame of the screen's sprites, then the turn goes back to the frame loop.
    void yield();
    // Enters the screen's sprites; main thread.
    void draw() override;

    const clMenuSelect& getMenuSelect() const;
    const clMenuInformation& getInformation() const;
    const clMenuTimer& getTimer() const;
    const clMenuTitle& getTitle() const;

protected:
    // How the choice ended: the choice, whether START (rather than the time limit)
    // decided it, and in which pass.
    struct stChoice {
        int choice;
        bool start;
        int pass;
    };

    explicit clChoiceScreenThread(const stChoiceScreenValues& values);

    // The choice loop, from the choice the cursor stands on.
    stChoice choose_();
    // The decision's pictures and sound, and the panel (or `panel`) leaving.
    void showDecision_(int choice);
    void showDecision_(int choice, clMenuInformation& panel);
    void wait_(int frames);
    void fade_(float from, float to);
    clMenuSelect& menuSelect_();
    clMenuInformation& information_();
    // The countdown shows `rest` seconds (its ticks as in the choice loop).
    void showTime_(float rest);

    // The screen's own steps, in the order `run` takes them.
    // The music as the screen begins.
    virtual void startMusic_() {}
    // The choice the cursor starts on, shown before the fade-in without a sound.
    virtual int firstChoice_() { return 0; }
    // The choice and its decision.
    virtual int waitSelect();
    // What the screen does first when the choice is made (lamps, voices, input), before
    // the decision shows.
    virtual void decide_(int) {}
    // Frames to wait after the decision.
    virtual int decisionFrames_(int) const { return DECISION_FRAMES; }
    // Settles the choice before the screen leaves; false when it leaves without a
    // fade-out.
    virtual bool settle_(int) { return true; }
    // The result, written as the last step.
    virtual void writeResult_(int) {}
    // What the screen updates and draws besides the pattern's elements.
    virtual void updateExtras_() {}
    virtual void drawExtras_() {}
    // Whether the plate with its cursor, labels and prompt is drawn this frame.
    virtual bool showsChoice_() const { return true; }

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
