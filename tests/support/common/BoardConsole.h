#pragma once

#include <cstdint>
#include <string>

class SimulatedJvsBoard;

// The cabinet's controls on a simulated I/O board, worked by lines of text, so that a
// person at a terminal can play a credit and walk the operator's test mode by hand
// (tests/support/board_console.cpp). A line is a control and a value:
//   coin N          the first coin slot's counter at N
//   steer X         the steering at X of its travel to the left (-1) or right (1) end stop
//   accel X         the throttle open X (0..1)
//   brake X         the brake lever pulled X (0..1)
//   SWITCH on|off   a switch held, or let go
//   SWITCH MS       a switch held for MS milliseconds, then let go
//   quit            ends the console
// The switches: test (the operator's TEST switch: the test mode runs while it is on),
// service, start (the VIEW CHANGE button, which the game takes for START and for
// decide; "view" names it too), enter, up and down (SELECT UP and SELECT DOWN),
// shiftup and shiftdown. The controls start at rest and read as a fresh cabinet's
// calibration does.
class BoardConsole {
public:
    enum class enLine { Worked, Unknown, Quit };

    explicit BoardConsole(SimulatedJvsBoard& board);
    BoardConsole(const BoardConsole&) = delete;
    BoardConsole& operator=(const BoardConsole&) = delete;

    enLine work(const std::string& line);

private:
    bool setSwitch_(const std::string& name, bool on);
    void sendSwitches_();

    SimulatedJvsBoard& m_board;
    uint16_t m_held = 0;
    bool m_test = false;
};
