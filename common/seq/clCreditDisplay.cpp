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
        const int tens = (value / 10) % 10;
        images[1] = tens == 0 ? BLANK_IMAGE : DIGIT_IMAGE_ZERO + tens;
        images[2] = DIGIT_IMAGE_ZERO + value % 10;
    }
}

}  // namespace nsMenuCredit
