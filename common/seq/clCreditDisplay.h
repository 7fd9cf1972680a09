#pragma once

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

// Clamps a shown number into 0..99.
int clampNumber(int value);
// The images of the hundreds, tens and ones places for a number: the hundreds place
// is always blank, a zero tens place is blank, and the ones place always shows.
void digitImages(int value, int images[3]);

}  // namespace nsMenuCredit

struct stCreditDisplay {
    bool freePlay = false;
    int coin = 0;
    int cost = 0;
    int animIndex = 1;
};
