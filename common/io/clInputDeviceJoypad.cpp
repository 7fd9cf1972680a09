/*
 * Samples one joystick per update into axis values and a word of held bits. The raw buttons and
 * the stick's directions are gathered first, then the menu and operator bits are rebuilt from a
 * copy of that word, between beginFrame_ and endFrame_, which derive the new presses. When no
 * joystick opens, the constructor leaves the device inactive and update returns at once.
 */
#include "common/io/clInputDeviceJoypad.h"

#include "common/io/clInputBits.h"

namespace {

constexpr uint32_t BUTTON_1 = 1u << 1;
constexpr uint32_t BUTTON_6 = 1u << 6;  // the modifier of TEST and SERVICE
constexpr uint32_t BUTTON_8 = 1u << 8;
constexpr uint32_t BUTTON_9 = 1u << 9;

// Raw 3200 reads 0 but 3201 reads about 0.098: the dead zone cuts values off without rescaling the
// rest.
float AxisValue(Sint16 raw)
{
    if (raw >= -clInputDeviceJoypad::DEAD_ZONE && raw <= clInputDeviceJoypad::DEAD_ZONE) {
        return 0.0f;
    }
    return static_cast<float>(raw) / 32767.0f;
}

}  // namespace

clInputDeviceJoypad::clInputDeviceJoypad()
{
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        m_joystick = SDL_JoystickOpen(i);
        if (m_joystick != nullptr) {
            m_index = i;
            break;
        }
    }
    if (m_joystick == nullptr) {
        return;
    }
    const int axes = SDL_JoystickNumAxes(m_joystick);
    // SDL reports a failure as a negative count, which must not reach assign as a size.
    m_axis.assign(axes > 0 ? axes : 0, 0.0f);
    m_button_count = SDL_JoystickNumButtons(m_joystick);
    m_active = true;
}

clInputDeviceJoypad::~clInputDeviceJoypad()
{
    if (m_index >= 0 && SDL_JoystickOpened(m_index)) {
        SDL_JoystickClose(m_joystick);
    }
}

float clInputDeviceJoypad::getBrake() const
{
    if (m_held & nsInputBit::JOYPAD_BRAKE) {
        return 1.0f;
    }
    return getAxis(3);
}

void clInputDeviceJoypad::update()
{
    if (!m_active) {
        return;
    }
    beginFrame_();
    for (int i = 0; i < getAxisCount(); ++i) {
        m_axis[i] = AxisValue(SDL_JoystickGetAxis(m_joystick, i));
    }
    for (int i = 0; i < m_button_count; ++i) {
        if (SDL_JoystickGetButton(m_joystick, i)) {
            // The remainder keeps the shift inside 32 bits, so button 32 shares bit 0 with button
            // 0.
            m_held |= 1u << (i % 32);
        }
    }
    // A joystick with fewer than two axes reads the missing ones as 0.
    const float stickX = getAxis(0);
    const float stickY = getAxis(1);
    if (stickX < -nsInputBit::DIRECTION_THRESHOLD) {
        m_held |= nsInputBit::STEER_LEFT;
    } else if (stickX > nsInputBit::DIRECTION_THRESHOLD) {
        m_held |= nsInputBit::STEER_RIGHT;
    }
    if (stickY < -nsInputBit::DIRECTION_THRESHOLD) {
        m_held |= nsInputBit::UP;
    } else if (stickY > nsInputBit::DIRECTION_THRESHOLD) {
        m_held |= nsInputBit::DOWN;
    }
    // Bits of high-numbered buttons never stand for these: each is set from its rule alone.
    const uint32_t held = m_held;
    // The tests below read the copy, so clearing bits here or dropping a button's bit does not
    // affect them.
    m_held &= ~(nsInputBit::TEST | nsInputBit::SERVICE | nsInputBit::ENTER | nsInputBit::SELECT_UP |
                nsInputBit::SELECT_DOWN);
    if (held & BUTTON_6) {
        if (held & BUTTON_9) {
            // Buttons 6 and 9 together count as TEST in place of button 9's own bit; button 6
            // stays set.
            m_held = (m_held & ~BUTTON_9) | nsInputBit::TEST;
        }
        if (held & BUTTON_8) {
            m_held = (m_held & ~BUTTON_8) | nsInputBit::SERVICE;
        }
    }
    if (held & BUTTON_1) {
        m_held |= nsInputBit::ENTER;
    }
    if (held & nsInputBit::UP) {
        m_held |= nsInputBit::SELECT_UP;
    }
    if (held & nsInputBit::DOWN) {
        m_held |= nsInputBit::SELECT_DOWN;
    }
    endFrame_();
}
