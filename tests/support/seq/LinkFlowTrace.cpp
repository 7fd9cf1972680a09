#include "tests/support/seq/LinkFlowTrace.h"

#include <deque>
#include <fstream>

#include "network/clBattle.h"
#include "network/clNetwork.h"

namespace {

constexpr int SEAT_NUM = 4;

// A cabinet's word on its battle: number, stage, seats and the seats its link lost (bits).
std::string Word(const _battlemenudata& menu)
{
    char word[40];
    std::snprintf(word, sizeof(word), " w%d/%d/%x/%x", menu.getBattleNumber(), static_cast<int>(menu.getBattleStage()),
                  menu.getLineUp(), menu.getLostSeats());
    return word;
}

// Each seat as the cabinet hears it: connected (c, or - when not), group byte, scene,
// entry state, its word, and m for a member of its battle (l for one that left it), o for
// an outsider, e for the entry request, p for accepting join-ins.
std::string Seats(const clBattle& battle)
{
    std::string text;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const _battlemenudata& menu = battle.getReciveMenuData(seat);
        const char* member = battle.isMember(seat) ? " m" : battle.hasLeft(seat) ? " l" : "";
        char part[64];
        std::snprintf(part, sizeof(part), " %d:%c g%d s%d es%d%s%s%s%s", seat, battle.isConnect(seat) ? 'c' : '-',
                      battle.getGroup(seat), menu.getScene(), menu.getEntryState(), member,
                      battle.isOutsider(seat) ? " o" : "", menu.isEntryRequest() ? " e" : "",
                      menu.isPlayFlag() ? " p" : "");
        text += part + Word(menu);
    }
    return text;
}

}  // namespace

LinkFlowTrace::LinkFlowTrace(const std::filesystem::path& file) : m_file(std::fopen(file.c_str(), "w")) {}

LinkFlowTrace::~LinkFlowTrace()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void LinkFlowTrace::frame(int frame, const std::string& child, const clBattle& battle)
{
    if (battle.isServerPacket()) {
        ++m_heard;
    }
    const _battlemenudata& own = battle.getMenuData();
    const clNetwork* link = clNetwork::getInstance();
    char head[160];
    std::snprintf(head, sizeof(head), "%s scene %d entry %d%s%s%s%s link error %d |", child.c_str(), battle.getScene(),
                  own.getEntryState(), own.isEntryRequest() ? " e" : "", own.isPlayFlag() ? " p" : "",
                  clBattle::s_server ? " serving" : "", battle.isMaster() ? " master" : "",
                  link != nullptr ? link->getErrorID() : -1);
    const std::string state = head + Word(own) + " |" + Seats(battle);
    if (state == m_last) {
        return;
    }
    m_last = state;
    char counters[64];
    std::snprintf(counters, sizeof(counters), "frame %d server %u heard %d: ", frame,
                  static_cast<unsigned>(battle.getServerRing().current().frame), m_heard);
    note(counters + state);
}

void LinkFlowTrace::note(const std::string& text)
{
    if (m_file != nullptr) {
        std::fprintf(m_file, "%s\n", text.c_str());
        std::fflush(m_file);
    }
}

std::string LinkFlowTrace::tail(const std::filesystem::path& file, const std::string& label, int lines)
{
    std::ifstream in(file);
    std::deque<std::string> kept;
    for (std::string line; std::getline(in, line);) {
        kept.push_back(label + line);
        if (static_cast<int>(kept.size()) > lines) {
            kept.pop_front();
        }
    }
    std::string text;
    for (const std::string& line : kept) {
        text += line + "\n";
    }
    return text;
}
