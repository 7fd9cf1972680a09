#pragma once

#include <functional>

namespace nsContinueUtil {

class clMenuConsole;

// How a continue offer's countdown differs between the offers.
struct stCountdown {
    // One of the stir voices (184..188) from 10 seconds left on; not in the time attack.
    bool stirVoice = true;
    // The time attack counts the answer in the bookkeeping inside the countdown.
    bool countAnswer = false;
    // Each pass's scene step before the frame (camera frame 159 + pass, the poses).
    std::function<void(int pass)> pass;
    // The frame step: the scene's update and the fiber's yield.
    std::function<void()> step;
};

inline constexpr int TICK = 123;
inline constexpr int TICK_LAST = 124;
inline constexpr int TIME_UP = 133;
inline constexpr int TAKEN = 125;
inline constexpr int PASS_VOICE = 154;
inline constexpr int PASS_VOICE_PASS = 29;
inline constexpr int StirVoice[] = {184, 185, 186, 187, 188};
inline constexpr float STIR_SECONDS = 10.0f;
inline constexpr float TICK_LAST_SECONDS = 6.0f;
inline constexpr int INCURSION_CONTINUE_SCENE = 22;

// The countdown that asks for a continue credit, one pass a frame, from the screen time
// limit "continue_select". With the credit there at the start only START takes it; a
// credit completed by a coin during the count takes it that frame, without START.
// START without credit takes one second off; every coin restarts the count. The answer
// goes to the work space (setContinue); a taken continue is paid at once
// (enoughCoin for the continue cost). Returns once the console is past its countdown:
// at once when taken, after the window's closing animation and 11 frames when the time
// ran out. Returns whether the continue was taken.
bool RunCountdown(clMenuConsole& console, const stCountdown& how);

}  // namespace nsContinueUtil
