#pragma once

#include "common/system/teSingleton.h"

// The cabinet's controls as one set of input bits, from the I/O board or a joystick.
// It also polls the window's events: closing the window or releasing the Q key raises
// the exit request, which the frame loop turns into an orderly shut-down.
class clInputDevice {
public:
    // Back-end bits of getTrigger's second argument.
    static constexpr unsigned char BACKEND_BOARD = 0x01;
    static constexpr unsigned char BACKEND_JOYPAD = 0x02;
    static constexpr unsigned char BACKEND_ALL = 0xff;

    static clInputDevice* getInstance() { return teSingleton<clInputDevice>::getInstance(); }
    // Creates the input singleton when it does not exist yet.
    static clInputDevice* create();

    clInputDevice();
    virtual ~clInputDevice();
    clInputDevice(const clInputDevice&) = delete;
    clInputDevice& operator=(const clInputDevice&) = delete;

    // Polls the window's events and takes this frame's input bits.
    virtual void update();
    bool isExit() const { return m_exit; }
    // True when any of `bits` was newly pressed this frame on the chosen back-ends.
    bool getTrigger(int bits, unsigned char backends) const;

protected:
    void requestExit() { m_exit = true; }
    // This frame's and the previous frame's bits of one back-end.
    struct stBits {
        int current = 0;
        int previous = 0;
    };
    stBits m_board;
    stBits m_joypad;

private:
    void pollEvents_();
    bool m_exit = false;
};
