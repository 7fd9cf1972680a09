/*
 * Lets a developer hear sounds under a changing volume and position. Each turn of run() adds the
 * pedal to a level and the steering to a position, prints both, lets keys_() act on them and then
 * applies the level to the looping sound. The other sounds take the position only when their key
 * is pressed. The constructor starts the loop, keys_() switches it and the destructor stops it.
 */
#include "debug/clSeqDebugOrbistenSound.h"

#include <algorithm>
#include <string>

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/gl/ScreenSize.h"
#include "common/io/clInputDevice.h"
#include "debug/DebugKeys.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr int DASH_BIT = 0x2;
constexpr int BRAKE_BIT = 0x4;
constexpr int COLLISION_BIT = 0x8;
constexpr int LOOP_BIT = 0x1;
constexpr int RESET_BIT = 0x80;

constexpr auto DASH = static_cast<nsAudio::emOneshotType>(1);
constexpr auto BRAKE = static_cast<nsAudio::emOneshotType>(2);
constexpr auto DRIFT_LOOP = static_cast<nsAudio::emOneshotType>(4);
constexpr auto COLLISION = static_cast<nsAudio::emOneshotType>(9);

// A reading of 1.0 adds 0.01 a frame, so 100 such frames raise the level by 1.0.
constexpr float LEVEL_PER_ACCEL = 0.01f;
constexpr float POSITION_PER_STEER = 0.1f;
constexpr int CENTRE_ANCHOR = 4;
constexpr float TITLE_Y = 50.0f;
constexpr int PAGE = 8;
constexpr int COLUMN = 10;

// The one position goes into all three coordinates, and before playing, so that the sound starts
// in its place. With play false the sound is only moved.
void PlaceAndPlay(nsAudio::emOneshotType id, float position, bool play)
{
    nsAudio::SNDOneshotSetPos(id, position, position, position);
    if (play) {
        nsAudio::SNDOneshotPlay(id);
    }
}

}  // namespace

clSeqDebugOrbistenSound::clSeqDebugOrbistenSound()
{
    m_title.setFontType(FONT_28);
    m_title.setDatrums(CENTRE_ANCHOR);
    m_title.setPosition(DRAW_SCREEN_W / 2.0f, TITLE_Y);
    m_title.setString(std::string("SoundTest"));
    nsAudio::SNDOneshotPlay(DRIFT_LOOP);
    nsAudio::SNDOneshotSetLooping(DRIFT_LOOP, true);
}

clSeqDebugOrbistenSound::~clSeqDebugOrbistenSound() { nsAudio::SNDOneshotStop(DRIFT_LOOP); }

void clSeqDebugOrbistenSound::run(void*)
{
    nsAudio::SNDListenerSetPos(0.0f, 0.0f, 0.0f);
    while (!nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        // Without an input device both readings are 0, so the level and position stay where they
        // are.
        const clInputDevice* input = clInputDevice::getInstance();
        const float accel = input != nullptr ? input->getAccel() : 0.0f;
        const float steer = input != nullptr ? input->getHandle() : 0.0f;
        readOut_();
        m_level = std::clamp(m_level + accel * LEVEL_PER_ACCEL, 0.0f, LEVEL_MAX);
        m_position += steer * POSITION_PER_STEER;
        clConsole::Print(PAGE, COLUMN, 7, "RPM : %f", static_cast<double>(m_level));
        clConsole::Print(PAGE, COLUMN, 8, "OFFS: %f", static_cast<double>(m_position));
        keys_();
        // Set after keys_(), so a reset is heard in the same frame, while the lines printed above
        // still show the values before it.
        nsAudio::SNDOneshotSetVolPer(DRIFT_LOOP, m_level);
        yield();
    }
    nsDebugKeys::backToTop();
}

void clSeqDebugOrbistenSound::keys_()
{
    const bool dash = nsDebugKeys::pressed(DASH_BIT);
    const bool brake = nsDebugKeys::pressed(BRAKE_BIT);
    const bool collision = nsDebugKeys::pressed(COLLISION_BIT);
    const bool loop = nsDebugKeys::pressed(LOOP_BIT);
    const bool reset = nsDebugKeys::pressed(RESET_BIT);
    if (dash) {
        PlaceAndPlay(DASH, m_position, true);
    }
    if (brake) {
        PlaceAndPlay(BRAKE, m_position, false);
    }
    if (collision) {
        PlaceAndPlay(COLLISION, m_position, true);
    }
    // One key switches both ways; the else keeps a single press from starting the loop and
    // stopping it again at once.
    if (loop && m_loop_off) {
        nsAudio::SNDOneshotPlay(DRIFT_LOOP);
        nsAudio::SNDOneshotSetLooping(DRIFT_LOOP, true);
        m_loop_off = false;
    } else if (loop) {
        nsAudio::SNDOneshotStop(DRIFT_LOOP);
        m_loop_off = true;
        // The loop comes back at 1.0 unless the pedal or a reset changes the level in between.
        m_level = 1.0f;
    }
    // Handled last, so a reset pressed together with the loop key wins: the level ends at 0, not
    // 1.0.
    if (reset) {
        m_level = 0.0f;
        m_position = 0.0f;
    }
}

// The raw controls on the console.
void clSeqDebugOrbistenSound::readOut_() const
{
    const clInputDevice* input = clInputDevice::getInstance();
    if (input == nullptr) {
        return;
    }
    clConsole::Print(PAGE, COLUMN, 18, "ACCEL:%f", static_cast<double>(input->getAccel()));
    clConsole::Print(PAGE, COLUMN, 19, "STEER:%f", static_cast<double>(input->getHandle()));
    clConsole::Print(PAGE, COLUMN, 20, "BRAKE:%f", static_cast<double>(input->getBrake()));
    // Axes 0 to 3 take rows 21 to 24, below the three named readings.
    for (int axis = 0; axis < 4; ++axis) {
        clConsole::Print(PAGE, COLUMN, 21 + axis, "%d[%.5f]", axis, static_cast<double>(input->getAxis(axis)));
    }
}

void clSeqDebugOrbistenSound::draw() { m_title.draw(); }

clFiber* seqDebugOrbistenSound(clFiberManager& manager) { return CreateScreen<clSeqDebugOrbistenSound>(manager); }
