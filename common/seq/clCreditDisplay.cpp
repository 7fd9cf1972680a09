/*
 * Shows credits and cost as digit images and switches the animation between its credit and
 * free-play rows. Call start() first, as it sets the animation and loads its images; after that,
 * numbers and row can be updated independently.
 */
#include "common/seq/clCreditDisplay.h"

namespace nsMenuCredit {

const stAnimRow AnimData[2] = {
    {6, 1, 99},
    {6, 101, 99},
};

int clampNumber(int value)
{
    if (value <= 0) {
        return 0;
    }
    return value >= 99 ? 99 : value;
}

void digitImages(int value, int images[3])
{
    images[0] = BLANK_IMAGE;
    if (value <= 0) {
        images[1] = BLANK_IMAGE;
        images[2] = DIGIT_IMAGE_ZERO;
    } else if (value >= 99) {
        images[1] = DIGIT_IMAGE_ZERO + 9;
        images[2] = DIGIT_IMAGE_ZERO + 9;
    } else {
        // 42 gives a tens image of 1030 and a ones image of 1028; 7 gives a blank tens place and
        // 1033.
        const int tens = (value / 10) % 10;
        images[1] = tens == 0 ? BLANK_IMAGE : DIGIT_IMAGE_ZERO + tens;
        images[2] = DIGIT_IMAGE_ZERO + value % 10;
    }
}

}  // namespace nsMenuCredit

namespace {

void ShowNumber(clSpriteAnime& anime, int firstPlace, int value)
{
    int images[3];
    nsMenuCredit::digitImages(value, images);
    for (int place = 0; place < 3; ++place) {
        anime.setImageReplace(firstPlace + place, images[place]);
    }
}

}  // namespace

void stCreditDisplay::start()
{
    anime.setAnime(nsMenuCredit::ANIME_ID, ANM_LOOP, 0, 0, 1);
    anime.loadSprite();
    playRow_();
}

void stCreditDisplay::showNumbers(int credits, int creditCost)
{
    // The clamped numbers are stored, so 120 credits are kept as 99 here and not only drawn that
    // way.
    coin = nsMenuCredit::clampNumber(credits);
    cost = nsMenuCredit::clampNumber(creditCost);
    ShowNumber(anime, nsMenuCredit::CREDIT_PLACE_FIRST, coin);
    ShowNumber(anime, nsMenuCredit::COST_PLACE_FIRST, cost);
}

void stCreditDisplay::selectRow(bool freePlaySetting)
{
    freePlay = freePlaySetting;
    const int row = freePlay ? 1 : 0;
    // The test uses the row being played, not the old setting: at first freePlay is false but
    // animIndex is 1, so an initial selectRow(false) still switches to row 0. An unchanged row is
    // left running instead of restarting on each call.
    if (row != animIndex) {
        animIndex = row;
        playRow_();
    }
}

void stCreditDisplay::playRow_()
{
    const nsMenuCredit::stAnimRow& row = nsMenuCredit::AnimData[animIndex];
    anime.setAnime(row.playMode, row.firstFrame, row.frameCount, 1);
}
