/*
 * Writes the link's state as timed text lines in each cabinet's process, and reads those files
 * back on the test's side to merge them into one account. The two halves share only the file name
 * and the line format, a time in seconds followed by free text, so a change to what `note` prints
 * must keep the time first.
 */
#include "tests/support/network/LinkStateLog.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "common/system/clClock.h"
#include "network/clBattle.h"
#include "network/clNetwork.h"

namespace {

// The text is also what `note` compares to find a change, so it holds no time or frame number,
// which would make every frame a new line. Without a battle state it ends after the seat digits,
// as in "seats 1100" when the first two of four are connected.
std::string DescribeState(const clNetwork& link, const clBattle* battle)
{
    std::ostringstream line;
    line << "seats ";
    for (int seat = 0; seat < clNetwork::SEAT_NUM; ++seat) {
        line << (link.isConnect(seat) ? '1' : '0');
    }
    if (battle == nullptr) {
        return line.str();
    }
    line << " server " << (clBattle::s_server ? 1 : 0) << ", heard " << battle->getReciveMenuServer().getSeat()
         << ", groups";
    for (int seat = 0; seat < clNetwork::SEAT_NUM; ++seat) {
        line << ' ' << battle->getGroup(seat);
    }
    line << ", master " << (battle->isMaster() ? 1 : 0) << " seat " << battle->getMasterID() << ", scenes";
    for (int seat = 0; seat < clNetwork::SEAT_NUM; ++seat) {
        line << ' ' << battle->getReciveMenuData(seat).getScene();
    }
    line << " own " << battle->getScene();
    return line.str();
}

// A cabinet's last `most` lines, each with its time.
std::vector<std::pair<double, std::string>> ReadLastLines(const std::filesystem::path& file, int most)
{
    std::vector<std::pair<double, std::string>> lines;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        double time = 0.0;
        std::string rest;
        // The rest keeps its leading space, which later parts it from the new time. A line cut off
        // within its time has no rest and is skipped.
        if (fields >> time && std::getline(fields, rest)) {
            lines.emplace_back(time, rest);
        }
    }
    const std::size_t keep = std::min(lines.size(), static_cast<std::size_t>(most));
    // Of 8 lines with `most` 5 the first 3 go; of 3 lines none do.
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(keep));
    return lines;
}

}  // namespace

clLinkStateLog::clLinkStateLog(const std::filesystem::path& folder, int seat)
    : m_seat(seat), m_file(std::fopen((folder / FILE_NAME).c_str(), "a"))
{
}

clLinkStateLog::~clLinkStateLog()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void clLinkStateLog::note(int frame, const clNetwork& link, const clBattle* battle)
{
    std::string state = DescribeState(link, battle);
    // Without an open file nothing is noted, and the test goes on.
    if (m_file == nullptr || state == m_last) {
        return;
    }
    std::fprintf(m_file, "%.3f seat %d frame %d: %s\n", MonotonicClock().now(), m_seat, frame, state.c_str());
    // Flushed line by line, since a process that is killed never empties its buffer.
    std::fflush(m_file);
    m_last = std::move(state);
}

std::string LinkStateLines(const std::filesystem::path& root, int count, int most)
{
    std::vector<std::pair<double, std::string>> lines;
    for (int cabinet = 0; cabinet < count; ++cabinet) {
        const std::filesystem::path file = root / ("cabinet" + std::to_string(cabinet)) / clLinkStateLog::FILE_NAME;
        const std::vector<std::pair<double, std::string>> last = ReadLastLines(file, most);
        lines.insert(lines.end(), last.begin(), last.end());
    }
    // Comparing the cabinets' times needs clocks with a common origin. Equal times stay in cabinet
    // order, and each cabinet's own lines in the order written.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ostringstream text;
    const double start = lines.empty() ? 0.0 : lines.front().first;
    for (const std::pair<double, std::string>& line : lines) {
        char time[32];
        // With a first line at 12.345, one at 13.100 shows as 0.755 s.
        std::snprintf(time, sizeof(time), "%8.3f s", line.first - start);
        text << time << line.second << '\n';
    }
    return text.str();
}
