/*
 * Replays one obstacle sound at an adjustable period so that the period can be tuned by ear. run()
 * picks the slot, edits its period and counts frames until the next play; the readout is rebuilt
 * each pass from the same slot and period. The periods are read in the constructor and written
 * back in the destructor, so edits reach the file only when the scene ends.
 */
#include "debug/clSeqObstacleSoundTest.h"

#include "audio/SndInterface.h"
#include "common/file/WholeFile.h"
#include "common/gl/ScreenSize.h"
#include "common/system/clLog.h"
#include "debug/DebugKeys.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr int CENTRE_ANCHOR = 4;
constexpr float TITLE_Y = 50.0f;
constexpr float READOUT_X = 100.0f;
constexpr float READOUT_Y = 200.0f;

void Play(int slot) { nsAudio::SNDOneshotPlay(clBikeSoundManager::OBS_HIT_SOUND[slot]); }

}  // namespace

clSeqObstacleSoundTest::clSeqObstacleSoundTest()
{
    m_title.setFontType(FONT_28);
    m_title.setDatrums(CENTRE_ANCHOR);
    m_title.setPosition(DRAW_SCREEN_W / 2.0f, TITLE_Y);
    m_title.setString(std::string("Obstacle Hit Sound Test"));
    m_readout.setFontType(FONT_28);
    m_readout.setPosition(READOUT_X, READOUT_Y);
    m_read = clBikeSoundManager::ReadObsFrames(m_loop_frames);
    // Slot 0 sounds on entry, without waiting for a period to pass.
    Play(m_slot);
    showReadout_();
}

clSeqObstacleSoundTest::~clSeqObstacleSoundTest()
{
    if (m_read && !WriteWholeFile(DATA_FILE, fileText(m_loop_frames))) {
        Log() << "clSeqObstacleSoundTest - could not write " << DATA_FILE << '\n';
    }
}

std::string clSeqObstacleSoundTest::fileText(const int (&frames)[SLOT_NUM])
{
    std::string text = "loopFrame = {\n";
    for (int frame : frames) {
        text += "  " + std::to_string(frame) + ",\n";
    }
    return text + "}\n";
}

std::string clSeqObstacleSoundTest::getReadout() const
{
    return "No. " + std::to_string(m_slot) + " sound  loop frame : " + std::to_string(m_loop_frames[m_slot]);
}

void clSeqObstacleSoundTest::showReadout_() { m_readout.setString(getReadout()); }

void clSeqObstacleSoundTest::run(void*)
{
    for (;;) {
        const int before = m_slot;
        if (nsDebugKeys::pressed(nsDebugKeys::STICK_UP)) {
            // Adding SLOT_NUM first keeps the remainder from going negative: from slot 0 of 8, (0
            // + 8 - 1) % 8 gives 7.
            m_slot = (m_slot + SLOT_NUM - 1) % SLOT_NUM;
        } else if (nsDebugKeys::pressed(nsDebugKeys::STICK_DOWN)) {
            m_slot = (m_slot + 1) % SLOT_NUM;
        }
        // Taken after the slot is chosen, so left or right in the same frame edits the new slot.
        int& loop = m_loop_frames[m_slot];
        if (nsDebugKeys::pressed(nsDebugKeys::STICK_LEFT)) {
            loop -= loop != 0 ? 1 : 0;
        } else if (nsDebugKeys::pressed(nsDebugKeys::STICK_RIGHT)) {
            loop += 1;
        }
        if (m_slot != before) {
            // The slot left behind starts a full period when it is chosen again, and its sound is
            // cut so that it does not run into the new one.
            m_counters[before] = 0;
            nsAudio::SNDOneshotStop(clBikeSoundManager::OBS_HIT_SOUND[before]);
            Play(m_slot);
        }
        m_counters[m_slot] += 1;
        // A period of 30 plays on every 30th pass; 0 or 1 plays on each pass. With >= a period
        // shortened below the count still fires.
        if (m_counters[m_slot] >= loop) {
            m_counters[m_slot] = 0;
            Play(m_slot);
        }
        showReadout_();
        if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
            break;
        }
        yield();
    }
    yield();
}

void clSeqObstacleSoundTest::draw()
{
    m_title.draw();
    m_readout.draw();
}

clFiber* seqObstacleSoundTest(clFiberManager& manager) { return CreateScreen<clSeqObstacleSoundTest>(manager); }
