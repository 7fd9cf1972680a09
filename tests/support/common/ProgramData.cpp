/*
 * Fills a fixture folder with what the program needs to run there: links to the source tree's data
 * folders and a Lua configuration. Both steps keep whatever is already in place, so a fixture's
 * own files must be written first. The configuration should also come before the links: it creates
 * a real data/lua folder, which the linking then passes over, whereas through a linked folder it
 * would be written into the source tree.
 */
#include "tests/support/common/ProgramData.h"

#include <fstream>
#include <string>

const char* SourceRoot() { return TEST_SOURCE_ROOT; }

void LinkProgramData(const std::filesystem::path& root)
{
    const std::filesystem::path source = std::filesystem::path(SourceRoot()) / "data";
    std::filesystem::create_directories(root / "data");
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::filesystem::path link = root / "data" / entry.path().filename();
        if (!std::filesystem::exists(link)) {
            std::filesystem::create_directory_symlink(entry.path(), link);
        }
    }
}

namespace {

void WriteConfig(const std::filesystem::path& root, const std::string& board)
{
    const std::filesystem::path path = root / "data/lua/config.lua";
    if (std::filesystem::exists(path)) {
        return;
    }
    // On a fresh root neither data nor data/lua exists yet, and opening the file would not create
    // them.
    std::filesystem::create_directories(path.parent_path());
    // Switches are numbers: the configuration reads a Lua boolean as off.
    std::ofstream(path) << board
                        << "ERASE_ATTRACT_2D = 0\n"
                           "CONSOLE_DRAW = 0\n"
                           "USE_SCREEN_SHOT = 0\n"
                           "SCREEN_SHOT_RATE = 1\n"
                           "GAME_SINGLE_FINISH = 1\n"
                           "LIGHT_MODE = 0\n"
                           "ADJUSTMENT = 0\n"
                           "FRAME_SKIP_COUNT = 30\n"
                           "HANDLE_VALUE = 0.9\n"
                           "function GetIP(seat) return \"\" end\n";
}

}  // namespace

void WriteDesktopConfig(const std::filesystem::path& root) { WriteConfig(root, "USE_SYSTEM = 0\n"); }

void WriteBoardConfig(const std::filesystem::path& root, const std::string& port)
{
    // The port is pasted into a Lua string as it is, so it must hold no single quote or backslash.
    WriteConfig(root, "USE_SYSTEM = 1\nJVIO_PORT = '" + port + "'\n");
}
