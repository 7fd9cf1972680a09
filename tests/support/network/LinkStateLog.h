#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

class clBattle;
class clNetwork;

// What a linked cabinet's process knows of the link, one line a change, appended to
// `link-state.txt` in its folder as it happens, so that a test whose cabinets failed can
// show why, in the order things happened on every cabinet (a cabinet that hangs or dies
// keeps its lines too).
class clLinkStateLog {
public:
    static constexpr const char* FILE_NAME = "link-state.txt";

    // Appends to FILE_NAME in `folder`.
    clLinkStateLog(const std::filesystem::path& folder, int seat);
    ~clLinkStateLog();
    clLinkStateLog(const clLinkStateLog&) = delete;
    clLinkStateLog& operator=(const clLinkStateLog&) = delete;

    // Notes the state after frame `frame` when it differs from the last noted: the seats
    // counted connected; with a battle state (may be null) also the server role, the
    // server heard, the groups, the master role and seat, and the scenes shown.
    void note(int frame, const clNetwork& link, const clBattle* battle);

private:
    int m_seat;
    std::FILE* m_file;
    std::string m_last;
};

// The last `most` lines each cabinet under `root` ("cabinet0" … "cabinet<count-1>") noted,
// merged in the order of their times and each time given from the first line shown.
std::string LinkStateLines(const std::filesystem::path& root, int count, int most);
