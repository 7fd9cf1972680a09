#pragma once

#include <cstdint>
#include <string>

// The cabinet's network address: lower-case hexadecimal pairs joined by colons.
struct clMacAddress {
    bool m_valid = false;
    std::string m_text;
    uint8_t m_address[6] = {};

    // Stores `text` and reads its six colon-separated hexadecimal fields; a text with
    // fewer fields, or a field without a digit, leaves the record invalid, empty and zero.
    void set(const std::string& text);
};

// The time limits of the menu and attract screens, in seconds.
struct stSeqTimer {
    float m_network_check = 10;
    float m_battle_information = 5;
    float m_battle_player = 3;
    float m_bike_select = 20;
    float m_continue_select = 20;
    float m_course_select = 20;
    float m_entry = 15;
    float m_ghost_select = 20;
    float m_incursion_select = 20;
    float m_logo = 3;
    float m_mode_select = 20;
    float m_name_entry = 99;
    float m_notice = 3;
    float m_ranking = 99;
    float m_ranking_attract = 10;
    float m_tips = 5;
    float m_title = 3;
    float m_title_coin = 60;
    float m_transmission_select = 20;
    float m_warning = 3;
};

// Rest times of the races, per course index 0 to 4, in seconds.
struct stRaceTimer {
    struct stCourse {
        float m_start_single = 100;
        float m_start_timeattack = 100;
        float m_start_battle = 100;
        float m_add_single = 60;
        float m_add_timeattack = 60;
        float m_add_battle = 60;
    };
    static constexpr int COURSE_NUM = 5;
    stCourse m_course[COURSE_NUM];
};

// The cabinet's static configuration, read at start-up from data/lua/config.lua, the
// screen and race time-limit scripts and the network interface, and read through
// accessors afterwards. A script that fails to load leaves its built-in defaults; in a
// script that loads, a missing key reads 0. Every read starts again from the defaults,
// so nothing of an earlier read outlives it.
class clConfig {
public:
    enum emSelectTimerID {
        SELECT_TIMER_SHORT = 0,
        SELECT_TIMER_MEDIUM = 1,
        SELECT_TIMER_LONG = 2,
    };

    static void init();

    static bool isUseSystem();
    static bool isEraseAttract2D();
    static bool isConsoleDraw();
    static bool isScreenShot();
    static int getScreenShotRate();
    static bool isGameSingleFinish();
    static bool isLightMode();
    static bool isAdjustment();
    static int getFrameSkipCount();
    static float getHandleValue();
    // The serial port of the I/O board: "JVIO_PORT" when the configuration names one,
    // else the cabinet's own. A desktop or a test points it at another device.
    static const std::string& getBoardPort();

    static bool isMaster() { return true; }
    static bool isTexturePreLoad() { return true; }
    static bool isUseNormalMap() { return true; }
    static int getMasterVolume() { return 8; }
    static int getAttractVolume() { return 8; }
    static int getLocale() { return 1; }
    static bool isLocaleJP() { return false; }
    static bool isLocaleUS() { return true; }
    static bool isLocaleCN() { return false; }
    static const std::string& getReleaseDate();
    static const std::string& getVersionString();

    // The address text of link seat 0 to 3; any other seat gives the empty text.
    static const char* getIPString(int seat);

    // The set `id`; an unknown id gives the medium set.
    static const stSeqTimer& getSeqTimer(emSelectTimerID id);
    // The set of the operator's "SELECT_TIME" setting.
    static const stSeqTimer& getSeqTimer();
    static const stRaceTimer& getRaceTimer();
    static const clMacAddress& getMacAddress();
};
