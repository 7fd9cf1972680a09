// A person at the cabinet's simulated I/O board, for the built game started by hand: it
// makes the board on a pseudo-terminal, writes the port's path into the file given (the
// game's configuration names it: USE_SYSTEM = 1, JVIO_PORT = '<path>'; scripts/run-game.sh
// does both with BOARD=1) and works the controls by the lines it reads from the second
// file, a FIFO to write them into. The lines are those of tests/support/common/BoardConsole.h
// ("coin 2", "start 200", "test on", "down 100", ...); each is echoed, an unknown one with
// a note.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/common/BoardConsole.h"
#include "tests/support/common/SimulatedJvsBoard.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <port file> <command fifo>\n", argv[0]);
        return 2;
    }
    SimulatedJvsBoard board(SimulatedJvsBoard::cabinetConfig());
    BoardConsole console(board);
    std::ofstream(argv[1]) << board.portPath() << "\n";
    // A FIFO ends at each writer's close: it is opened anew for the next.
    for (;;) {
        std::ifstream commands(argv[2]);
        std::string line;
        while (std::getline(commands, line)) {
            const BoardConsole::enLine worked = console.work(line);
            std::printf("%s%s\n", line.c_str(), worked == BoardConsole::enLine::Unknown ? "  (not understood)" : "");
            std::fflush(stdout);
            if (worked == BoardConsole::enLine::Quit) {
                return 0;
            }
        }
    }
}
