#include "tests/support/seq/FrontLayout.h"

#include <vector>

#include "seq/front/clErrorDisp.h"
#include "seq/front/clFrontDispObject.h"
#include "seq/front/clTitleBattleMessage.h"
#include "tests/support/common/LaidOutFrames.h"
#include "tests/support/seq/DataTree.h"
#include "tests/support/seq/ScreenSpriteTexts.h"

namespace {

using tFront = clFrontDispObject;

void WriteFile(const std::filesystem::path& root, int file, const std::vector<stAnimationLine>& lines)
{
    WriteAnmFile(root.string(), file, BuildAnm(LaidOutFrames(FRONT_OVERLAY_FRAMES, lines, ScreenSpriteTexts())));
}

// The prompt's rows (see clFrontDispObject::AnimData): coins missing, one digit from
// frame 1 and two from frame 121, and the complete credit from frame 481. Its own
// pictures show only once the credit is complete.
std::vector<stAnimationLine> PromptLines()
{
    const stLaidPart own{410, 410};
    const stLaidPart tens{tFront::TENS_IMAGE, tFront::DIGIT_ZERO_IMAGE};
    const stLaidPart ones{tFront::ONES_IMAGE, tFront::DIGIT_ZERO_IMAGE};
    return {{0, 120, 560.0f, 620.0f, 64.0f, {own, ones}},
            {120, 240, 560.0f, 620.0f, 64.0f, {own, tens, ones}},
            {240, FRONT_OVERLAY_FRAMES, 560.0f, 620.0f, 64.0f, {own, {517, 517}, {518, 518}}}};
}

}  // namespace

void WriteLegibleFrontOverlays(const std::filesystem::path& root)
{
    const int all = FRONT_OVERLAY_FRAMES;
    WriteFile(root, tFront::PROMPT_ANIME, PromptLines());
    WriteFile(root, tFront::PLAYERS_ANIME,
              {{0, all, 800.0f, 620.0f, 64.0f, {{tFront::ONES_IMAGE, tFront::DIGIT_ZERO_IMAGE}}}});
    WriteFile(
        root, clTitleBattleMessage::ANIME_ID,
        {{0, all, 560.0f, 520.0f, 80.0f, {{clTitleBattleMessage::COUNT_IMAGE, clTitleBattleMessage::COUNT_IMAGE}}}});
    // The notice's frame, its accepting or refused state and the win count's tens and
    // units (the join-in notice's rows of the race HUD).
    const std::vector<stAnimationLine> notice = {
        {0, all, 420.0f, 20.0f, 48.0f, {{558, -145}, {557, -144}, {748, -130}, {463, -133}, {462, -133}, {397, -143}}}};
    WriteFile(root, tFront::NOTICE_ANIME, notice);
    WriteFile(root, tFront::NOTICE_ONE_WIN_ANIME, notice);
    WriteFile(root, clErrorDisp::POPUP_ANIME,
              {{0, all, 560.0f, 300.0f, 120.0f, {{clErrorDisp::POPUP_IMAGE, clErrorDisp::POPUP_IMAGE}}}});
}
