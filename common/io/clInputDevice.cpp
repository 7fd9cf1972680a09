/*
 * Combines the board, the joystick and the soak-test input into one set of readings. Each frame
 * update() first drains the window's events, which may raise the exit request, and then lets the
 * active back-ends refresh their state. The getters compute their answer from that state on every
 * call, adding analogue values and or-ing bit words, so they show what the last update left.
 * Calibration setters bypass the object and write the board back-end's class-wide variables.
 */
#include "common/io/clInputDevice.h"

#include <SDL.h>

#include "common/io/clInputDeviceJamma.h"
#include "common/io/clInputDeviceJoypad.h"
#include "common/io/clTestDrive.h"
#include "common/system/clTerminationSignal.h"
#include "common/system/clWindowLoss.h"

namespace {

// The most events the window's queue holds.
constexpr int EVENT_QUEUE_MAX = 128;

// Closing the window, or releasing the Q key.
bool IsExitEvent(const SDL_Event& event)
{
    // The key counts on release, so pressing or holding Q does nothing yet.
    return event.type == SDL_QUIT || (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_q);
}

// SIGTERM or SIGINT, or the window's display gone.
bool IsExitOutsideTheWindow() { return clTerminationSignal::isRequested() || clWindowLoss::isLost(); }

}  // namespace

clInputDevice* clInputDevice::create() { return teSingletonStore<clInputDevice>::create(); }

void clInputDevice::destroy() { teSingletonStore<clInputDevice>::destroy(); }

// The null joystick makes the other constructor build the real one.
clInputDevice::clInputDevice() : clInputDevice(std::make_unique<clInputDeviceJamma>(), nullptr) {}

clInputDevice::clInputDevice(std::unique_ptr<clInputInterface> board, std::unique_ptr<clInputInterface> joypad)
{
    m_board = std::move(board);
    m_joypad = joypad != nullptr ? std::move(joypad) : std::make_unique<clInputDeviceJoypad>();
}

clInputDevice::~clInputDevice()
{
    // Members are destroyed in reverse order of declaration, which would take the joystick first;
    // the explicit resets make the board go first.
    m_board.reset();
    m_joypad.reset();
}

void clInputDevice::update()
{
    pollEvents_();
    if (m_board->isActive()) {
        m_board->update();
    }
    if (m_joypad->isActive()) {
        m_joypad->update();
    }
}

void clInputDevice::pollEvents_()
{
    // Once raised, the request stays: nothing in the class sets m_exit back to false.
    if (IsExitOutsideTheWindow()) {
        requestExit();
    }
    SDL_Event event;
    // Empties the whole queue, and events other than exit events are dropped. Code that needs
    // another kind of window event has to take it here, because none is left after update().
    while (SDL_PollEvent(&event)) {
        if (IsExitEvent(event)) {
            requestExit();
        }
    }
}

// Tries the cheap sources first: signals, window loss and the flag an earlier update() raised.
// Only then does it look into the queue. It works before the singleton exists, since a null
// instance just skips the flag.
bool clInputDevice::isExitPending()
{
    const clInputDevice* input = getInstance();
    if (IsExitOutsideTheWindow() || (input != nullptr && input->isExit())) {
        return true;
    }
    // Without the video subsystem there is no window whose events could be pumped, so the answer
    // is no.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    SDL_PumpEvents();
    SDL_Event events[EVENT_QUEUE_MAX];
    // Peeking copies the events and leaves them queued for pollEvents_(). The mask keeps other
    // events from using up the array. On an error the count is -1 and the loop below does not run.
    const int count = SDL_PeepEvents(events, EVENT_QUEUE_MAX, SDL_PEEKEVENT, SDL_QUITMASK | SDL_KEYUPMASK);
    for (int i = 0; i < count; ++i) {
        if (IsExitEvent(events[i])) {
            return true;
        }
    }
    return false;
}

bool clInputDevice::isDevice(int id) const
{
    switch (id) {
    case DEVICE_JAMMA: return m_board->isActive();
    case DEVICE_JOYPAD: return m_joypad->isActive();
    default: return false;
    }
}

// Adds what `value` reads from each active back-end, giving 0 when none is active. The sum is not
// clamped: readings of 0.8 and 0.6 give 1.4, so callers must allow for values beyond a single
// device's range.
template <class tValue>
float clInputDevice::sum_(tValue value) const
{
    float sum = 0.0f;
    for (const clInputInterface* backend : {m_board.get(), m_joypad.get()}) {
        if (backend->isActive()) {
            sum += value(*backend);
        }
    }
    return sum;
}

float clInputDevice::getHandle() const
{
    float sum = sum_([](const clInputInterface& backend) { return backend.getHandle(); });
    // The soak-test input adds to steering and throttle only; getBrake() and getAxis() have no
    // share from it.
    if (const clTestDrive* drive = clTestDrive::getInstance()) {
        sum += drive->getHandle();
    }
    return sum;
}

float clInputDevice::getAccel() const
{
    float sum = sum_([](const clInputInterface& backend) { return backend.getAccel(); });
    if (const clTestDrive* drive = clTestDrive::getInstance()) {
        sum += drive->getAccel();
    }
    return sum;
}

float clInputDevice::getBrake() const
{
    return sum_([](const clInputInterface& backend) { return backend.getBrake(); });
}

float clInputDevice::getAxis(int i) const
{
    return sum_([i](const clInputInterface& backend) { return backend.getAxis(i); });
}

// `word` selects which bit word is read, held or newly pressed, so both button queries share the
// same choice of back-ends. An inactive back-end adds no bits even when it is asked for.
uint32_t clInputDevice::bits_(unsigned char backends, uint32_t (clInputInterface::*word)() const) const
{
    uint32_t bits = 0;
    if ((backends & BACKEND_BOARD) && m_board->isActive()) {
        bits |= (m_board.get()->*word)();
    }
    if ((backends & BACKEND_JOYPAD) && m_joypad->isActive()) {
        bits |= (m_joypad.get()->*word)();
    }
    return bits;
}

bool clInputDevice::getButton(int bits, unsigned char backends) const
{
    // Bit 31 makes the int argument negative; the cast restores the pattern, so STEER_RIGHT
    // arrives as 0x80000000 again.
    const uint32_t mask = static_cast<uint32_t>(bits);
    if (bits_(backends, &clInputInterface::getHeld) & mask) {
        return true;
    }
    // Asked whatever `backends` says, so a query limited to the board can still be answered by the
    // soak-test input.
    const clTestDrive* drive = clTestDrive::getInstance();
    return drive != nullptr && drive->getButton(mask);
}

bool clInputDevice::getTrigger(int bits, unsigned char backends) const
{
    const uint32_t mask = static_cast<uint32_t>(bits);
    if (bits_(backends, &clInputInterface::getNew) & mask) {
        return true;
    }
    const clTestDrive* drive = clTestDrive::getInstance();
    return drive != nullptr && drive->getTrigger(mask);
}

void clInputDevice::setLamp(unsigned char bits)
{
    // A back-end that is inactive now misses the change; it is not repeated later.
    for (clInputInterface* backend : {m_board.get(), m_joypad.get()}) {
        if (backend->isActive()) {
            backend->setLamp(bits);
        }
    }
}

void clInputDevice::clrLamp(unsigned char bits)
{
    for (clInputInterface* backend : {m_board.get(), m_joypad.get()}) {
        if (backend->isActive()) {
            backend->clrLamp(bits);
        }
    }
}

unsigned char clInputDevice::getLamp() const
{
    unsigned char bits = 0;
    for (const clInputInterface* backend : {m_board.get(), m_joypad.get()}) {
        if (backend->isActive()) {
            bits = static_cast<unsigned char>(bits | backend->getLamp());
        }
    }
    return bits;
}

int clInputDevice::getHandleNormalizeLeftMax() { return clInputDeviceJamma::sm_handle_left_normalize_max; }
int clInputDevice::getHandleNormalizeRightMax() { return clInputDeviceJamma::sm_handle_right_normalize_max; }

// The symmetric ends depend on the centre and both locks, so each of the three handle setters has
// to recompute them; convertHandle() reads the derived ends, not the raw locks, for its travel.
void clInputDevice::setJammaHandleCenter(long value)
{
    clInputDeviceJamma::sm_handle_center = static_cast<int>(value);
    clInputDeviceJamma::normalizeHandle();
}

void clInputDevice::setJammaHandleLeftMax(long value)
{
    clInputDeviceJamma::sm_handle_left_max = static_cast<int>(value);
    clInputDeviceJamma::normalizeHandle();
}

void clInputDevice::setJammaHandleRightMax(long value)
{
    clInputDeviceJamma::sm_handle_right_max = static_cast<int>(value);
    clInputDeviceJamma::normalizeHandle();
}

// The pedal values need no recomputing, because the board's update() passes them to the conversion
// afresh each time.
void clInputDevice::setJammaAccelCenter(long value) { clInputDeviceJamma::sm_accel_center = static_cast<int>(value); }
void clInputDevice::setJammaAccelMax(long value) { clInputDeviceJamma::sm_accel_max = static_cast<int>(value); }
void clInputDevice::setJammaBrakeCenter(long value) { clInputDeviceJamma::sm_brake_center = static_cast<int>(value); }
void clInputDevice::setJammaBrakeMax(long value) { clInputDeviceJamma::sm_brake_max = static_cast<int>(value); }
