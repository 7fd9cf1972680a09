#include "tests/support/network/LinkConfigWriter.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "common/lua/clConfig.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

namespace {

// A Lua long string holds any text but its own closing bracket.
std::string LuaText(const std::string& text) { return "[==[" + text + "]==]"; }

// Reads the configuration in `folder` without the reader's notes on the files the test
// folder does not hold.
void ReadConfigIn(const std::filesystem::path& folder)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ostringstream notes;
    std::streambuf* out = std::cout.rdbuf(notes.rdbuf());
    clConfig::init();
    std::cout.rdbuf(out);
    std::filesystem::current_path(previous);
}

}  // namespace

void WriteLinkConfig(const std::filesystem::path& root, const std::array<std::string, 4>& addresses)
{
    WriteDesktopConfig(root);
    // Defined after the desktop's own GetIP, so this one is the one read.
    std::ofstream file(root / "data/lua/config.lua", std::ios::app);
    file << "local seats = {" << LuaText(addresses[0]) << ", " << LuaText(addresses[1]) << ", " << LuaText(addresses[2])
         << ", " << LuaText(addresses[3]) << "}\n"
         << "function GetIP(n) return seats[n] end\n";
}

LinkConfigScope::LinkConfigScope(const std::filesystem::path& root, const std::array<std::string, 4>& addresses)
{
    WriteLinkConfig(root, addresses);
    ReadConfigIn(root);
}

LinkConfigScope::~LinkConfigScope()
{
    const TempFolder empty;
    ReadConfigIn(empty.path());
}
