#pragma once

#include <cstdint>

#include "common/util/teBound.h"

// The output image of the cabinet's five lamps on the JVS I/O board: an on/off bit of
// each in the general outputs, and the brightness 0..15 of the four lamps other than
// VIEW as four bits each of analogue output 1. `update` writes the image into node 1
// of the game-side records; the board step sends it.
class clJVLamp {
public:
    enum emID {
        VIEW = 0,
        TAIL2 = 1,
        TAIL = 2,
        MUFFLER_WHITE = 3,
        MUFFLER_BLUE = 4,
        ID_MAX = 5,
    };
    using tBright = teBound<uint8_t, 0, 15, 0>;

    // The lamp's names in the lamp sheet, by id.
    static const char* const LampName[ID_MAX];

    clJVLamp();
    ~clJVLamp();
    clJVLamp(const clJVLamp&) = delete;
    clJVLamp& operator=(const clJVLamp&) = delete;

    void setSwitch(int id, bool on);
    void setBright(int id, tBright bright);
    bool getSwitch(int id) const;
    int getBright(int id) const;
    void update();
    // Writes each lamp's brightness as the board sees it into the diagnostic console.
    static void printDebugFont();

private:
    uint8_t m_gout[3] = {};
    uint8_t m_bright[ID_MAX] = {1, 0, 0, 0, 0};
};
