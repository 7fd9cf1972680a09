#pragma once

#include <array>
#include <filesystem>
#include <string>

// The desktop configuration at "data/lua/config.lua" under `root`, with `GetIP(n)` giving
// the four seat addresses (n = 1..4), each text written as it is given.
void WriteLinkConfig(const std::filesystem::path& root, const std::array<std::string, 4>& addresses);

// Writes that configuration under `root` and reads it as the program's configuration,
// for the object's life; the defaults are read back at its end, so that nothing after
// it sees these seats.
class LinkConfigScope {
public:
    LinkConfigScope(const std::filesystem::path& root, const std::array<std::string, 4>& addresses);
    ~LinkConfigScope();
    LinkConfigScope(const LinkConfigScope&) = delete;
    LinkConfigScope& operator=(const LinkConfigScope&) = delete;
};
