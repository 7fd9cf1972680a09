#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/lua/clConfig.h"

// The configuration of the working folder with the "ADJUSTMENT" switch set as given,
// read at once; the folder's configuration as it was, read again, when it goes.
class AdjustmentConfig {
public:
    explicit AdjustmentConfig(int adjustment)
    {
        std::filesystem::create_directories("data/lua");
        m_existed = std::filesystem::exists(PATH);
        std::ostringstream old;
        old << std::ifstream(PATH).rdbuf();
        m_old = old.str();
        std::ofstream(PATH) << m_old << "\nADJUSTMENT = " << adjustment << "\n";
        clConfig::init();
    }
    ~AdjustmentConfig()
    {
        if (m_existed) {
            std::ofstream(PATH) << m_old;
        } else {
            std::filesystem::remove(PATH);
        }
        clConfig::init();
    }
    AdjustmentConfig(const AdjustmentConfig&) = delete;
    AdjustmentConfig& operator=(const AdjustmentConfig&) = delete;

private:
    static constexpr const char* PATH = "data/lua/config.lua";
    bool m_existed = false;
    std::string m_old;
};
