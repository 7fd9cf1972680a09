/*
 * Loads the cabinet's settings, menu timers, race timers and network hardware address into
 * file-level storage and hands them out through static getters. clConfig::init does all the
 * reading, and the getters only look at what it stored, so it has to run before they give loaded
 * values. Each script is read in its own Lua object, and its target is reset to defaults first, so
 * a file that fails to load leaves defaults and the rest still loads. Getters that return
 * references or pointers expose this storage directly, and another init changes what they show.
 */
#include "common/lua/clConfig.h"

#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/io/clTestModeManager.h"
#include "common/jvs/j8jvio.h"
#include "common/lua/clLuaObject.h"
#include "common/lua/clLuaReader.h"
#include "common/system/clLog.h"

namespace {

const char* const ConfigPath = "data/lua/config.lua";
const char* const RaceTimerPath = "data/lua/race/timer.lua";
// The position is the set number that ReadSeqTimer and getSeqTimer share, so the order matters and
// the count must agree with SEQ_TIMER_SET_NUM.
const char* const SeqTimerPaths[] = {
    "data/lua/menu/timer_short.lua",
    "data/lua/menu/timer_midium.lua",
    "data/lua/menu/timer_long.lua",
};
constexpr int SEQ_TIMER_SET_NUM = 3;
constexpr int SEAT_NUM = 4;
// Includes the closing zero, which leaves 63 characters for an address.
constexpr size_t IP_TEXT_SIZE = 64;

const std::string RELEASE_DATE = "2009/02/12 THU 17:10:23";
const std::string VERSION_STRING = "CABINET US REV 1.000";

// The settings of config.lua at their built-in defaults.
struct stSettings {
    // These values apply before init and when config.lua cannot be loaded. Once the script loads,
    // ReadConfig overwrites them one by one, apart from the port and the addresses, which have
    // their own rules.
    bool m_use_system = true;
    bool m_erase_attract_2d = false;
    bool m_console_draw = true;
    bool m_use_screen_shot = false;
    int m_screen_shot_rate = 1;
    bool m_game_single_finish = true;
    bool m_light_mode = false;
    bool m_adjustment = false;
    int m_frame_skip_count = 30;
    float m_handle_value = 0.9f;
    std::string m_board_port = J8JVIO_PORT;
    char m_ip[SEAT_NUM][IP_TEXT_SIZE] = {};
};

stSettings l_settings;
stSeqTimer l_seq_timer[SEQ_TIMER_SET_NUM];
stRaceTimer l_race_timer;
clMacAddress l_mac_address;

// Ties a script variable to the member it fills, so one loop can read the whole set.
struct stSeqTimerKey {
    const char* key;
    float stSeqTimer::*value;
};

// A timer missing from this table keeps the value stSeqTimer starts with, whatever the scripts
// say.
const stSeqTimerKey SeqTimerKeys[] = {
    {"network_check", &stSeqTimer::m_network_check},
    {"battle_information", &stSeqTimer::m_battle_information},
    {"battle_player", &stSeqTimer::m_battle_player},
    {"bike_select", &stSeqTimer::m_bike_select},
    {"continue_select", &stSeqTimer::m_continue_select},
    {"course_select", &stSeqTimer::m_course_select},
    {"entry", &stSeqTimer::m_entry},
    {"ghost_select", &stSeqTimer::m_ghost_select},
    {"incursion_select", &stSeqTimer::m_incursion_select},
    {"logo", &stSeqTimer::m_logo},
    {"mode_select", &stSeqTimer::m_mode_select},
    {"name_entry", &stSeqTimer::m_name_entry},
    {"notice", &stSeqTimer::m_notice},
    {"ranking", &stSeqTimer::m_ranking},
    {"ranking_attract", &stSeqTimer::m_ranking_attract},
    {"tips", &stSeqTimer::m_tips},
    {"title", &stSeqTimer::m_title},
    {"title_coin", &stSeqTimer::m_title_coin},
    {"transmission_select", &stSeqTimer::m_transmission_select},
    {"warning", &stSeqTimer::m_warning},
};

// The suffix is joined to a course name: "metro" and "_start_single" read the variable
// "metro_start_single".
struct stRaceTimerKey {
    const char* suffix;
    float stRaceTimer::stCourse::*value;
};

const stRaceTimerKey RaceTimerKeys[] = {
    {"_start_single", &stRaceTimer::stCourse::m_start_single},
    {"_start_timeattack", &stRaceTimer::stCourse::m_start_timeattack},
    {"_start_battle", &stRaceTimer::stCourse::m_start_battle},
    {"_add_single", &stRaceTimer::stCourse::m_add_single},
    {"_add_timeattack", &stRaceTimer::stCourse::m_add_timeattack},
    {"_add_battle", &stRaceTimer::stCourse::m_add_battle},
};

// Indexed by course number without a check, so the list needs at least stRaceTimer::COURSE_NUM
// names, in the order of m_course.
const std::vector<std::string>& CourseNames()
{
    static const std::vector<std::string> names = {"metro", "mountain", "city", "coastal", "factory"};
    return names;
}

void ReportLoadError(const char* path) { Log() << "config file is load error!! - " << path << '\n'; }

void ReadIP(clLuaObject& lua, int seat)
{
    // Seats count from 1 in the script and from 0 in the storage: GetIP(1) fills the slot that
    // getIPString(0) returns.
    char* slot = l_settings.m_ip[seat - 1];
    std::memset(slot, 0, IP_TEXT_SIZE);
    lua.call("%s%d", "GetIP", seat);
    if (const char* text = lua.getResultText()) {
        // Copies at most 63 characters into the cleared slot, so the last byte remains zero and a
        // longer text is cut. A null result leaves the slot empty. The copy is made before finish
        // ends the call.
        std::strncpy(slot, text, IP_TEXT_SIZE - 1);
    }
    lua.finish();
}

void ReadConfig()
{
    // Back to the defaults first, so that a failed reload does not keep values from an earlier
    // one.
    l_settings = stSettings();
    clLuaObject lua;
    lua.load(ConfigPath);
    if (lua.isError()) {
        ReportLoadError(ConfigPath);
        return;
    }
    l_settings.m_use_system = lua.get<bool>("USE_SYSTEM");
    l_settings.m_erase_attract_2d = lua.get<bool>("ERASE_ATTRACT_2D");
    l_settings.m_console_draw = lua.get<bool>("CONSOLE_DRAW");
    l_settings.m_use_screen_shot = lua.get<bool>("USE_SCREEN_SHOT");
    l_settings.m_screen_shot_rate = lua.get<int>("SCREEN_SHOT_RATE");
    l_settings.m_game_single_finish = lua.get<bool>("GAME_SINGLE_FINISH");
    l_settings.m_light_mode = lua.get<bool>("LIGHT_MODE");
    l_settings.m_adjustment = lua.get<bool>("ADJUSTMENT");
    l_settings.m_frame_skip_count = lua.get<int>("FRAME_SKIP_COUNT");
    l_settings.m_handle_value = lua.get<float>("HANDLE_VALUE");
    // Unlike the switches, a missing port keeps the cabinet's own.
    const std::string port = lua.get<const char*>("JVIO_PORT");
    if (!port.empty()) {
        l_settings.m_board_port = port;
    }
    for (int seat = 1; seat <= SEAT_NUM; ++seat) {
        ReadIP(lua, seat);
    }
}

void ReadSeqTimer(int set)
{
    const char* path = SeqTimerPaths[set];
    clLuaObject lua;
    lua.load(path);
    // Reset before the error test, so a failed file leaves this set at its defaults and the other
    // sets untouched.
    l_seq_timer[set] = stSeqTimer();
    if (lua.isError()) {
        ReportLoadError(path);
        return;
    }
    clLuaReader reader(&lua);
    for (const stSeqTimerKey& key : SeqTimerKeys) {
        reader(l_seq_timer[set].*key.value, key.key);
    }
}

void ReadRaceTimer()
{
    clLuaObject lua;
    lua.load(RaceTimerPath);
    // As with the menu timers, the reset comes first and a load error ends with defaults for all
    // courses.
    l_race_timer = stRaceTimer();
    if (lua.isError()) {
        ReportLoadError(RaceTimerPath);
        return;
    }
    clLuaReader reader(&lua);
    for (int course = 0; course < stRaceTimer::COURSE_NUM; ++course) {
        for (const stRaceTimerKey& key : RaceTimerKeys) {
            reader(l_race_timer.m_course[course].*key.value, CourseNames()[course] + key.suffix);
        }
    }
}

// The hardware address of eth0, else eth1; empty when neither answers.
std::string ReadMacAddressText()
{
    // The socket is just a handle for the interface query below; nothing is sent through it. It is
    // closed on both ways out of the search.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        std::printf("can't get macaddress!! \n");
        return std::string();
    }
    for (int number = 0; number < 2; ++number) {
        struct ifreq request;
        std::memset(&request, 0, sizeof(request));
        std::snprintf(request.ifr_name, IFNAMSIZ, "eth%d", number);
        if (::ioctl(fd, SIOCGIFHWADDR, &request) == 0) {
            // Read as unsigned so that a byte such as AB prints as "ab"; a signed char would be
            // extended to ffffffab.
            const auto* bytes = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
            char text[32];
            // Six pairs and five colons make 17 characters, the form clMacAddress::set splits
            // again.
            std::snprintf(text, sizeof(text), "%.2x:%.2x:%.2x:%.2x:%.2x:%.2x", bytes[0], bytes[1], bytes[2],
                          bytes[3], bytes[4], bytes[5]);
            ::close(fd);
            return text;
        }
    }
    ::close(fd);
    std::printf("can't get macaddress!! \n");
    return std::string();
}

// Returns -1 for a character that is no hexadecimal digit, which ParseHexField uses as its stop
// sign.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One hexadecimal field with an optional leading minus sign; false without a digit.
bool ParseHexField(const std::string& field, uint8_t& out)
{
    size_t at = 0;
    const bool negative = !field.empty() && field[0] == '-';
    if (negative) {
        ++at;
    }
    unsigned value = 0;
    bool digits = false;
    // Stops at the first other character and ignores the rest: "1g" yields 1, while "g1" has no
    // digit and fails.
    for (; at < field.size() && HexDigitValue(field[at]) >= 0; ++at) {
        value = value * 16 + static_cast<unsigned>(HexDigitValue(field[at]));
        digits = true;
    }
    // Keeps the low 8 bits: "1ff" becomes ff, and "-1" wraps around to ff as well.
    out = static_cast<uint8_t>(negative ? 0u - value : value);
    return digits;
}

}  // namespace

// Splits the text at its colons into six bytes. The object ends up either complete and valid or
// back at its initial state, including the text.
void clMacAddress::set(const std::string& text)
{
    m_text = text;
    size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        const size_t colon = text.find(':', start);
        const bool lastField = colon == std::string::npos;
        // Running out of colons is allowed at the sixth field alone: "00:1b" fails at its second
        // field. Empty text fails at the first, which is how a missing network card gives an
        // invalid address.
        if ((lastField && i < 5) ||
            !ParseHexField(text.substr(start, lastField ? std::string::npos : colon - start), m_address[i])) {
            *this = clMacAddress();
            return;
        }
        // On the last field `colon` may be npos and the sum wraps to 0; that does no harm because
        // the loop ends there.
        start = colon + 1;
    }
    m_valid = true;
}

void clConfig::init()
{
    ReadConfig();
    for (int set = 0; set < SEQ_TIMER_SET_NUM; ++set) {
        ReadSeqTimer(set);
    }
    ReadRaceTimer();
    l_mac_address.set(ReadMacAddressText());
}

bool clConfig::isUseSystem() { return l_settings.m_use_system; }
bool clConfig::isEraseAttract2D() { return l_settings.m_erase_attract_2d; }
bool clConfig::isConsoleDraw() { return l_settings.m_console_draw; }
bool clConfig::isScreenShot() { return l_settings.m_use_screen_shot; }
int clConfig::getScreenShotRate() { return l_settings.m_screen_shot_rate; }
bool clConfig::isGameSingleFinish() { return l_settings.m_game_single_finish; }
bool clConfig::isLightMode() { return l_settings.m_light_mode; }
bool clConfig::isAdjustment() { return l_settings.m_adjustment; }
int clConfig::getFrameSkipCount() { return l_settings.m_frame_skip_count; }
float clConfig::getHandleValue() { return l_settings.m_handle_value; }
const std::string& clConfig::getBoardPort() { return l_settings.m_board_port; }
const std::string& clConfig::getReleaseDate() { return RELEASE_DATE; }
const std::string& clConfig::getVersionString() { return VERSION_STRING; }

// An unknown seat gives an empty text, the same as a seat whose address was not set, so callers
// need no null test.
const char* clConfig::getIPString(int seat)
{
    if (seat < 0 || seat >= SEAT_NUM) {
        return "";
    }
    return l_settings.m_ip[seat];
}

const stSeqTimer& clConfig::getSeqTimer(emSelectTimerID id)
{
    // A number outside the sets falls back to medium, which keeps the array index in range. The
    // overload below relies on this when it casts the stored test mode value without checking it.
    const int set = (id >= 0 && id < SEQ_TIMER_SET_NUM) ? id : SELECT_TIMER_MEDIUM;
    return l_seq_timer[set];
}

// Without a settings store the medium set applies.
const stSeqTimer& clConfig::getSeqTimer()
{
    const clTestModeManager* settings = clTestModeManager::getInstance();
    return getSeqTimer(settings != nullptr ? static_cast<emSelectTimerID>(settings->m_select_time)
                                           : SELECT_TIMER_MEDIUM);
}

const stRaceTimer& clConfig::getRaceTimer() { return l_race_timer; }

const clMacAddress& clConfig::getMacAddress() { return l_mac_address; }
