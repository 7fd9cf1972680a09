#pragma once

#include <cstdint>
#include <memory>

#include "common/io/clInputInterface.h"
#include "common/system/teSingleton.h"

// The one object through which the program reads the rider's controls: steering,
// throttle, brake and the input bits, summed over the I/O board back-end, the joystick
// back-end (each when active) and the soak-test input when it exists. It also drains
// the window's events: closing the window or releasing the Q key raises the exit
// request, which the frame loop turns into an orderly shut-down, as SIGTERM, SIGINT and
// the window's loss do.
class clInputDevice {
public:
    // Back-end bits of getButton's and getTrigger's second argument.
    static constexpr unsigned char BACKEND_BOARD = 0x01;
    static constexpr unsigned char BACKEND_JOYPAD = 0x02;
    static constexpr unsigned char BACKEND_ALL = 0xff;

    enum emDeviceID {
        DEVICE_JAMMA = 1,
        DEVICE_JOYPAD = 2,
    };

    static clInputDevice* getInstance() { return teSingleton<clInputDevice>::getInstance(); }
    // Creates the input singleton when it does not exist yet.
    static clInputDevice* create();
    // Destroys the input singleton made by `create`.
    static void destroy();

    clInputDevice();
    virtual ~clInputDevice();
    clInputDevice(const clInputDevice&) = delete;
    clInputDevice& operator=(const clInputDevice&) = delete;

    // Polls the window's events, then updates each active back-end.
    virtual void update();
    bool isExit() const { return m_exit; }
    // Whether the program has been asked to end in any of the ways `update` reads,
    // without taking an event from the window's queue: start-up asks between its steps,
    // and the frame loop's first poll still finds what is queued. Main thread only.
    static bool isExitPending();

    bool isJoypad() const { return m_joypad->isActive(); }
    bool isDevice(int id) const;

    float getHandle() const;
    float getAccel() const;
    float getBrake() const;
    float getAxis(int i) const;
    // True when any of `bits` is held (getButton) or newly pressed (getTrigger) on the
    // active back-ends chosen by `backends`, or on the soak-test input.
    bool getButton(int bits, unsigned char backends) const;
    bool getTrigger(int bits, unsigned char backends) const;

    void setLamp(unsigned char bits);
    void clrLamp(unsigned char bits);
    // The lamp bits lit on any active back-end.
    unsigned char getLamp() const;

    // The steering calibration of the board back-end, class-wide.
    static int getHandleNormalizeLeftMax();
    static int getHandleNormalizeRightMax();
    static void setJammaHandleCenter(long value);
    static void setJammaHandleLeftMax(long value);
    static void setJammaHandleRightMax(long value);
    static void setJammaAccelCenter(long value);
    static void setJammaAccelMax(long value);
    static void setJammaBrakeCenter(long value);
    static void setJammaBrakeMax(long value);

protected:
    // Stands other back-ends in for the board and the joystick (tests). The joystick
    // back-end is made after the board's, the real one when `joypad` is null.
    clInputDevice(std::unique_ptr<clInputInterface> board, std::unique_ptr<clInputInterface> joypad);
    void requestExit() { m_exit = true; }

private:
    void pollEvents_();
    template <class tValue>
    float sum_(tValue value) const;
    uint32_t bits_(unsigned char backends, uint32_t (clInputInterface::*word)() const) const;

    bool m_exit = false;
    std::unique_ptr<clInputInterface> m_board;
    std::unique_ptr<clInputInterface> m_joypad;
    teSingletonRegistration<clInputDevice> m_registration{this};
};
