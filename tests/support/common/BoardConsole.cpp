/*
 * Turns text lines into control changes on a simulated board. `work` splits a line into a control
 * and a value, then sets the coin counter or an analogue channel, or changes a switch. Switch
 * state is kept in the console and sent whole after a change, so several switches can be held
 * together.
 */
#include "tests/support/common/BoardConsole.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "common/io/clInputDeviceJamma.h"
#include "tests/support/common/BoardPress.h"
#include "tests/support/common/SimulatedJvsBoard.h"

namespace {

using Jamma = clInputDeviceJamma;

constexpr uint8_t TEST_HELD = 0x80;

// Player 1's switch word as the board reports it (its first byte high).
struct stSwitch {
    const char* name;
    uint16_t word;
};
// "start" and "view" share one bit, so letting go of either releases both.
const stSwitch Switches[] = {
    {"service", 0x4000}, {"up", 0x2000},   {"down", 0x1000},    {"enter", 0x0200},
    {"start", 0x0100},   {"view", 0x0100}, {"shiftup", 0x0080}, {"shiftdown", 0x0040},
};

// `from` moved by `share` of the way to `to`, as the board's raw word.
uint16_t Raw(int from, int to, float share)
{
    // A share of 0.5 from 100 to 200 gives 150. Shares beyond 1 go past the end value, and the
    // clamp keeps the result within 16 bits before the cast.
    const float raw = static_cast<float>(from) + share * static_cast<float>(to - from);
    return static_cast<uint16_t>(raw < 0.0f ? 0.0f : raw > 65535.0f ? 65535.0f : raw);
}

}  // namespace

BoardConsole::BoardConsole(SimulatedJvsBoard& board) : m_board(board)
{
    // The rest positions go through `work`, so they use the same scaling as typed lines.
    for (const char* rest : {"steer 0", "accel 0", "brake 0"}) {
        work(rest);
    }
    sendSwitches_();
}

BoardConsole::enLine BoardConsole::work(const std::string& line)
{
    std::istringstream in(line);
    std::string control;
    std::string value;
    in >> control >> value;
    char* parsed = nullptr;
    const float number = std::strtof(value.c_str(), &parsed);
    // The whole word must be a number: "200ms" stops at 'm' and is refused. An empty value needs
    // its own test, because parsing it also ends at the terminator.
    const bool numeric = !value.empty() && *parsed == '\0';
    if (control == "quit") {
        return enLine::Quit;
    }
    if (value == "on" || value == "off") {
        return setSwitch_(control, value == "on") ? enLine::Worked : enLine::Unknown;
    }
    if (!numeric) {
        return enLine::Unknown;
    }
    if (control == "coin") {
        // The number is the counter's new value, not an amount to add; a fraction is dropped.
        m_board.setCoin(0, 0, static_cast<uint16_t>(number));
    } else if (control == "steer") {
        // The sign picks the end stop and the size the distance: -0.5 is halfway from the centre
        // to the left stop.
        const int stop = number < 0.0f ? Jamma::START_HANDLE_LEFT_MAX : Jamma::START_HANDLE_RIGHT_MAX;
        m_board.setAnalogue(Jamma::HANDLE_INPUT,
                            Raw(Jamma::START_HANDLE_CENTER, stop, number < 0.0f ? -number : number));
    } else if (control == "accel") {
        m_board.setAnalogue(Jamma::ACCEL_INPUT, Raw(Jamma::START_ACCEL_CENTER, Jamma::START_ACCEL_MAX, number));
    } else if (control == "brake") {
        m_board.setAnalogue(Jamma::BRAKE_INPUT, Raw(Jamma::START_BRAKE_CENTER, Jamma::START_BRAKE_MAX, number));
    } else if (number >= 0.0f && setSwitch_(control, true)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(number)));
        setSwitch_(control, false);
    } else {
        return enLine::Unknown;
    }
    return enLine::Worked;
}

bool BoardConsole::setSwitch_(const std::string& name, bool on)
{
    if (name == "test") {
        m_test = on;
        sendSwitches_();
        return true;
    }
    for (const stSwitch& known : Switches) {
        if (name == known.name) {
            // Changes one switch's bit and leaves the rest: with up and start held the word is
            // 0x2100, and letting go of up leaves 0x0100.
            m_held = on ? (m_held | known.word) : (m_held & ~known.word);
            sendSwitches_();
            return true;
        }
    }
    return false;
}

void BoardConsole::sendSwitches_()
{
    // The test switch travels in the system byte, apart from player 1's switch word.
    m_board.setSystemByte(m_test ? TEST_HELD : 0);
    HoldSwitchWord(m_board, m_held);
}
