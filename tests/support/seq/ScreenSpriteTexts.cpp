/*
 * Builds a table from sprite image to the text it shows, once, on the first request, by taking the
 * race HUD's table and adding or overwriting entries.
 */
#include "tests/support/seq/ScreenSpriteTexts.h"

#include <string>

#include "seq/continue/ContinueUtil.h"
#include "seq/front/clFrontDispObject.h"
#include "seq/util/NameEntryTables.h"
#include "seq/util/RankingTables.h"
#include "seq/util/clMenuTimer.h"
#include "tests/support/race_console/HudSpriteTexts.h"

namespace {

tSpriteTexts BuildTexts()
{
    tSpriteTexts texts = HudSpriteTexts();
    for (int digit = 0; digit < 10; ++digit) {
        // Each constant is the image of digit 0 and the other nine follow in order, so 7 is at
        // zero + 7.
        for (int zero : {clMenuTimer::DIGIT_IMAGE_ZERO, clFrontDispObject::DIGIT_ZERO_IMAGE,
                         nsContinueUtil::nsText::DIGIT_IMAGE, nsContinueUtil::nsRestCoin::DIGIT_IMAGE}) {
            texts[zero + digit] = std::to_string(digit);
        }
        texts[nsNameEntry::nsRankin::ReplaceNoID(digit, 0)] = std::to_string(digit);
        texts[nsNameEntry::nsRankin::ReplaceNoID(digit, 1)] = "";
    }
    // The bars of places 4-20 give a name's character one font: its second font's part
    // keeps its own picture, which shows nothing.
    for (int k = 1; k < 10; k += 2) {
        texts[nsRankBar::Rank4NameBaseReplaceID[k]] = "";
    }
    return texts;
}

}  // namespace

const tSpriteTexts& ScreenSpriteTexts()
{
    // A later call returns the same table, so a reference to it stays valid.
    static const tSpriteTexts texts = BuildTexts();
    return texts;
}
