#pragma once

#include <vector>

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteMaskAnime.h"

// What every continue offer shares: the countdown console drawn over its scene (the
// window, the seconds with the insert-coin caption, the missing-credit count) and the
// labels floated over the bikes of linked seats.
namespace nsContinueUtil {

struct stAnimRow {
    int mode;
    int first;
    int count;
};

namespace nsWindow {
// 0 closed, 1 opening, 2 calm, 3 hurry (5 or 4 seconds), 4 last seconds, 5 closing, 6 closed.
inline constexpr stAnimRow AnimData[] = {{2, 0, 0},    {4, 1, 29},   {6, 101, 59}, {6, 201, 59},
                                         {6, 301, 59}, {4, 401, 19}, {2, 0, 0}};
inline constexpr int FRAME_ANIME = 94;
inline constexpr int MASK_PICTURE_ANIME = 95;
inline constexpr int MASK_ANIME = 96;
}  // namespace nsWindow

namespace nsText {
// 0 hidden, 1 opening, 2 calm, 3 hurry, 4 closing, 5 hidden.
inline constexpr stAnimRow AnimData[] = {{2, 0, 0}, {4, 1, 29}, {6, 101, 59}, {6, 201, 59}, {4, 301, 29}, {2, 0, 0}};
inline constexpr int ANIME = 97;
inline constexpr int CAPTION_IMAGE = 1490;  // "insert coin", with credit present
inline constexpr int ADDED_IMAGE = 1600;    // coins added, the credit not complete
inline constexpr int NO_CREDIT_IMAGE = 1345;
inline constexpr int ONES_PART = 499;
inline constexpr int TENS_PART = 500;
inline constexpr int DIGIT_IMAGE = 498;  // 498 + d shows digit d
}  // namespace nsText

namespace nsRestCoin {
// 0 hidden, 1 one digit missing, 2 two digits missing, 3 nothing missing.
inline constexpr stAnimRow AnimData[] = {{2, 0, 0}, {6, 1, 119}, {6, 121, 119}, {6, 481, 119}};
inline constexpr int ANIME = 93;
inline constexpr int ONES_PART = 58;
inline constexpr int TENS_PART = 59;
inline constexpr int DIGIT_IMAGE = 56;  // 56 + d shows digit d
}  // namespace nsRestCoin

namespace nsMaker {
inline constexpr int UpperOffset[] = {-5, -5, -5, -5, -3};
inline constexpr float WinnerUpperOffset[] = {0.0f, 2.0f, 0.0f, 1.0f, 0.0f};
inline constexpr int PlayerImgID[] = {216, 217, 218, 219};
}  // namespace nsMaker

inline constexpr int EXTRA_ANIME_1 = 99;
inline constexpr int EXTRA_ANIME_2 = 100;
inline constexpr int EXTRA_HIDDEN_IMAGE = 593;
inline constexpr int HOLD_FRAMES = 300;
inline constexpr int CLOSED_WAIT_FRAMES = 10;

// The credit for a continue is there: free play, or the credits held reach its cost.
bool HasCredit();
// The coin count (−1 under free play, so it never changes there); 0 without coins.
int CoinCount();

// The countdown window: a masked picture (two animations) and its frame.
class clMenuWindow {
public:
    enum emState { CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3, CLOSED_WAITING = 4, DONE = 5 };

    clMenuWindow();
    // Row `row` of nsWindow::AnimData on the mask and the frame.
    void setAnime_(int row);
    void hide();
    void update();
    void draw();

    int m_wait = 0;
    int m_phase = -1;
    int m_state = CLOSED;
    clSpriteMaskAnime m_mask;
    clSpriteAnime m_frame;
};

// The seconds left and the insert-coin caption.
class clMenuText {
public:
    enum emState { HIDDEN = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };

    clMenuText();
    void setAnime_(int row);
    // The two digit places show `seconds` (0..99).
    void setSeconds(int seconds);

    int m_phase = -1;
    int m_state = HIDDEN;
    int m_start_coins = 0;
    clSpriteAnime m_anime;
};

// Labels floated over the bikes of the linked seats, facing the camera. The height
// above each bike comes from "data/lua/race/race_config.lua" (GetRivalMakerUpOffset per
// bike type); when the script fails they are 0.
class clMaker {
public:
    struct stMaker {
        int uv = 1;
        int image = 1;
        int bikeType = 0;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float uMin = 0.0f, vMin = 0.0f, uMax = 1.0f, vMax = 1.0f;
        bool winner = false;
        bool own = false;
    };

    clMaker();
    // The label of UV entry `uv` (loaded into the image table) over a bike at (x, y, z).
    void add(int uv, int bikeType, float x, float y, float z, bool winner, bool own);
    void draw() const;

    float m_up[5] = {};
    std::vector<stMaker> m_list;
};

// The console: the window, the text, the markers, the missing-credit display and two
// extra animations that are updated but never shown by the continues.
class clMenuConsole {
public:
    enum emState { IDLE = 0, COUNTING = 1, TIMED_OUT = 2, HOLDING = 3, FINISHED = 4 };

    clMenuConsole();
    // The countdown's start: the window and the text open, the credit display shows.
    void open();
    // The window and the text close after a time-up.
    void close();
    // A taken continue: every part hidden at once.
    void hideAll();
    // One frame of the state machines and animations.
    void update();
    // The console's sprites in drawing order, unless hidden.
    void draw();

    bool m_hidden = false;
    int m_state = IDLE;
    int m_hold = 0;
    clSpriteAnime m_extra1;
    int m_extra_state = 0;
    clSpriteAnime m_extra2;
    clMenuWindow m_window;
    clMenuText m_text;
    clMaker m_makers;
    clSpriteAnime m_credit;
    int m_credit_row = 0;
    bool m_show_credit = false;

private:
    void updateWindow_();
    void updateText_();
    void updateCredit_();
};

}  // namespace nsContinueUtil
