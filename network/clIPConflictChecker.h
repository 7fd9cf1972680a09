#pragma once

#include <array>
#include <string>

// Notices another machine on the site using this cabinet's address, together with the
// outside probe script "./data/other/arping.sh": the checker starts the script, tells it
// through the save folders' "tmp" files which address to probe and whether to probe, and
// every 120 frames reads the hardware addresses the script found answering there. Any
// address but the cabinet's own is a conflict; a new result is adopted at the fourth
// check in a row that gives it. The script runs until the checker is destroyed.
class clIPConflictChecker {
public:
    static constexpr int CHECK_FRAMES = 120;

    // `addresses`: the seats' checked addresses ("" for a missing one).
    clIPConflictChecker(const std::array<std::string, 4>& addresses, bool linkOn);
    ~clIPConflictChecker();
    clIPConflictChecker(const clIPConflictChecker&) = delete;
    clIPConflictChecker& operator=(const clIPConflictChecker&) = delete;

    void start();
    void stop();
    // A new own seat or link state; with the link off checking stays idle.
    void reset(int seat, bool linkOn);
    // Once a frame while the link is on.
    void update();
    bool isConflict() const { return m_conflict; }
    void clear();

private:
    void switchChecking_(bool running);
    static bool readArpingFile_(const std::string& path);

    const std::array<std::string, 4>& m_addresses;
    bool m_link_on = false;
    bool m_running = false;
    bool m_conflict = false;
    bool m_last_result = false;
    int m_frame_count = 0;
    int m_repeats = 0;
};
