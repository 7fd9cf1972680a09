#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/lua/clConfig.h"

// The configuration of the working folder with one switch (`key`) set as given, read at
// once; the folder's configuration as it was, read again, when it goes.
class ConfigSwitch {
public:
    ConfigSwitch(const char* key, int value)
    {
        std::filesystem::create_directories("data/lua");
        m_existed = std::filesystem::exists(PATH);
        std::ostringstream old;
        old << std::ifstream(PATH).rdbuf();
        m_old = old.str();
        std::ofstream(PATH) << m_old << "\n" << key << " = " << value << "\n";
        clConfig::init();
    }
    ~ConfigSwitch()
    {
        if (m_existed) {
            std::ofstream(PATH) << m_old;
        } else {
            std::filesystem::remove(PATH);
        }
        clConfig::init();
    }
    ConfigSwitch(const ConfigSwitch&) = delete;
    ConfigSwitch& operator=(const ConfigSwitch&) = delete;

private:
    static constexpr const char* PATH = "data/lua/config.lua";
    bool m_existed = false;
    std::string m_old;
};

// The "ADJUSTMENT" switch that runs the design-sheet converter.
class AdjustmentConfig : public ConfigSwitch {
public:
    explicit AdjustmentConfig(int adjustment) : ConfigSwitch("ADJUSTMENT", adjustment) {}
};
