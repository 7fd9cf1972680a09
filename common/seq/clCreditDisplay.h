#pragma once

#include "common/sprite/clSpriteAnime.h"

// The credit and cost numbers of the credit display, shown by image replacement in
// three digit places of the credit animation.
namespace nsMenuCredit {

struct stAnimRow {
    int playMode;
    int firstFrame;
    int frameCount;
};
// Row 0 credits, row 1 free play.
extern const stAnimRow AnimData[2];

constexpr int DIGIT_IMAGE_ZERO = 1026;  // digit d is image 1026 + d
constexpr int BLANK_IMAGE = 1;          // an empty record of the image table
constexpr int CREDIT_PLACE_FIRST = 1026;  // hundreds, tens, ones of the credits
constexpr int COST_PLACE_FIRST = 1029;    // hundreds, tens, ones of the cost
constexpr int ANIME_ID = 98;              // "sel_credit"

// Clamps a shown number into 0..99.
int clampNumber(int value);
// The images of the hundreds, tens and ones places for a number: the hundreds place
// is always blank, a zero tens place is blank, and the ones place always shows.
void digitImages(int value, int images[3]);

}  // namespace nsMenuCredit

// The credit display of the frame loop: the credits and the cost (or the free-play
// sign) in the corner of every screen.
struct stCreditDisplay {
    bool freePlay = false;
    int coin = 0;
    int cost = 0;
    int animIndex = 1;
    clSpriteAnime anime;

    // Reads the credit animation, loads its images and shows the row of animIndex.
    void start();
    // Stores both numbers clamped and shows them in their digit places.
    void showNumbers(int credits, int creditCost);
    // Takes the free-play setting; a change restarts the animation on its row.
    void selectRow(bool freePlaySetting);

private:
    void playRow_();
};
