/*
 * Runs a shell script in the background and watches the files it is given for answers from a
 * hardware address other than this cabinet's own. The address and use files go out to both save
 * folders; the arping files are read back every CHECK_FRAMES updates. A reading becomes the
 * reported conflict only after it has repeated, and starting, stopping or a reset with the link on
 * forgets all readings.
 */
#include "network/clIPConflictChecker.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "common/file/FileUtil.h"
#include "common/lua/clConfig.h"
#include "common/system/clAppSystem.h"
#include "common/system/clLog.h"
#include "network/clLinkBattle.h"

namespace {

constexpr const char* ARPING_FILES[] = {"./save0/tmp/arping.txt", "./save1/tmp/arping.txt"};
constexpr const char* ADDRESS_FILES[] = {"save0/tmp/arp_ip.txt", "save1/tmp/arp_ip.txt"};
constexpr const char* USE_FILES[] = {"save0/tmp/arp_use.txt", "save1/tmp/arp_use.txt"};
// The digit before ` sh` matches the end of the time column in the `ps` output, so neither grep's
// own line, where `]` stands there, nor the `su -c` line is picked.
constexpr const char* STOP_SCRIPT =
    "ps ax | grep '[0-9] sh ./data/other/arping.sh' | awk '{print $1}' | xargs --no-run-if-empty sudo kill";
constexpr int REPEATS_TO_ADOPT = 2;
constexpr std::size_t LINE_LENGTH = 128;

void WriteLine(const char* path, const std::string& text)
{
    std::ofstream file(path, std::ios::trunc);
    if (file) {
        file << text << '\n';
    }
}

void RunCommand(const char* command)
{
    if (clAppSystem* shell = clAppSystem::getInstance()) {
        shell->system(command);
    } else {
        clAppSystem::runCommand(command);
    }
}

}  // namespace

clIPConflictChecker::clIPConflictChecker(const std::array<std::string, 4>& addresses, bool linkOn)
    : m_addresses(addresses), m_link_on(linkOn)
{
    // Answers left by an earlier run would otherwise be read as this run's.
    for (const char* path : ARPING_FILES) {
        Remove(path);
    }
    start();
    const clLinkBattle* battle = clLinkBattle::getInstance();
    reset(battle != nullptr ? battle->getPCBID() : 0, linkOn);
    char command[256];
    std::snprintf(command, sizeof(command), "su -c 'sh ./data/other/arping.sh %s %s&'", ARPING_FILES[0],
                  ARPING_FILES[1]);
    Log() << command << '\n';
    RunCommand(command);
}

clIPConflictChecker::~clIPConflictChecker() { RunCommand(STOP_SCRIPT); }

void clIPConflictChecker::start() { switchChecking_(true); }

void clIPConflictChecker::stop() { switchChecking_(false); }

void clIPConflictChecker::switchChecking_(bool running)
{
    clear();
    m_running = running;
    for (const char* path : USE_FILES) {
        WriteLine(path, running && m_link_on ? "1" : "0");
    }
}

// With the link off the files and the last verdict stay as they are. The use files take a changed
// link state only at the next start or stop.
void clIPConflictChecker::reset(int seat, bool linkOn)
{
    m_link_on = linkOn;
    if (!linkOn) {
        return;
    }
    clear();
    const std::string& address = seat >= 0 && seat < 4 ? m_addresses[seat] : std::string();
    for (const char* path : ADDRESS_FILES) {
        Remove(path);
        // A missing or refused address is not handed to the probe script.
        if (!address.empty()) {
            WriteLine(path, address);
        }
    }
}

void clIPConflictChecker::update()
{
    if (!m_link_on || !m_running || clLinkBattle::getInstance() == nullptr) {
        return;
    }
    if (++m_frame_count < CHECK_FRAMES) {
        return;
    }
    m_frame_count = 0;
    const bool result = readArpingFile_(ARPING_FILES[0]) || readArpingFile_(ARPING_FILES[1]);
    if (result == m_last_result) {
        // A changed reading sets the count to 0 and the next three raise it to 3, past
        // REPEATS_TO_ADOPT, so a new result needs four equal readings in a row.
        if (++m_repeats > REPEATS_TO_ADOPT) {
            m_conflict = result;
            m_repeats = 0;
        }
    } else {
        m_repeats = 0;
    }
    m_last_result = result;
}

void clIPConflictChecker::clear()
{
    m_conflict = false;
    m_last_result = false;
    m_frame_count = 0;
    m_repeats = 0;
}

bool clIPConflictChecker::readArpingFile_(const std::string& path)
{
    std::ifstream file(path);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A missing or empty file, or a lone newline, counts as no conflict.
    if (content.size() < 2) {
        return false;
    }
    const clMacAddress& own = clConfig::getMacAddress();
    std::size_t begin = 0;
    while (begin < content.size()) {
        std::size_t end = content.find('\n', begin);
        if (end == std::string::npos) {
            end = content.size();
        }
        clMacAddress answer;
        answer.set(content.substr(begin, std::min(end - begin, LINE_LENGTH)));
        // A line that is no hardware address ends the reading without a conflict, whatever follows
        // it.
        if (!answer.m_valid) {
            return false;
        }
        if (!std::equal(std::begin(answer.m_address), std::end(answer.m_address), std::begin(own.m_address))) {
            return true;
        }
        begin = end + 1;
    }
    return false;
}
