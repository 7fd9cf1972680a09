// A player at the cabinet's simulated I/O board, for the built game started by hand: it
// makes the board on a pseudo-terminal, writes the port's path into the file given (the
// game's configuration names it: USE_SYSTEM = 1, JVIO_PORT = '<path>') and works the
// controls by the lines it reads from the second file, a FIFO to write them into:
//   coin N     the first coin slot's counter at N
//   start MS   START held for MS milliseconds
//   steer X    the steering at X of its travel to the left (-1) or right (1) end stop
//   accel X    the throttle open X (0..1)
//   brake X    the brake lever pulled X (0..1)
//   quit       ends the board
// The controls read as a fresh cabinet's calibration does; each line is echoed.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "common/io/clInputDeviceJamma.h"
#include "tests/support/common/SimulatedJvsBoard.h"

namespace {

constexpr uint8_t START_SWITCH_BYTE = 0x01;

using Jamma = clInputDeviceJamma;

// `from` moved by `share` of the way to `to`, as the board's raw word.
uint16_t Raw(int from, int to, float share)
{
    const float raw = static_cast<float>(from) + share * static_cast<float>(to - from);
    return static_cast<uint16_t>(raw < 0.0f ? 0.0f : raw > 65535.0f ? 65535.0f : raw);
}

// One line of the console; false on "quit".
bool Work(SimulatedJvsBoard& board, const std::string& line)
{
    std::istringstream in(line);
    std::string command;
    float value = 0.0f;
    in >> command >> value;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (command == "coin") {
        board.setCoin(0, 0, static_cast<uint16_t>(value));
    } else if (command == "start") {
        board.setSwitchBytes(0, {START_SWITCH_BYTE, 0});
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(value)));
        board.setSwitchBytes(0, {0, 0});
    } else if (command == "steer") {
        const int end = value < 0.0f ? Jamma::START_HANDLE_LEFT_MAX : Jamma::START_HANDLE_RIGHT_MAX;
        board.setAnalogue(Jamma::HANDLE_INPUT, Raw(Jamma::START_HANDLE_CENTER, end, value < 0.0f ? -value : value));
    } else if (command == "accel") {
        board.setAnalogue(Jamma::ACCEL_INPUT, Raw(Jamma::START_ACCEL_CENTER, Jamma::START_ACCEL_MAX, value));
    } else if (command == "brake") {
        board.setAnalogue(Jamma::BRAKE_INPUT, Raw(Jamma::START_BRAKE_CENTER, Jamma::START_BRAKE_MAX, value));
    }
    return command != "quit";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <port file> <command fifo>\n", argv[0]);
        return 2;
    }
    SimulatedJvsBoard board(SimulatedJvsBoard::cabinetConfig());
    for (const char* command : {"steer 0", "accel 0", "brake 0"}) {
        Work(board, command);
    }
    std::ofstream(argv[1]) << board.portPath() << "\n";
    // A FIFO ends at each writer's close: it is opened anew for the next.
    for (;;) {
        std::ifstream commands(argv[2]);
        std::string line;
        while (std::getline(commands, line)) {
            if (!Work(board, line)) {
                return 0;
            }
        }
    }
}
