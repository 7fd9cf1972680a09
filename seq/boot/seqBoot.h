#pragma once

#include <array>
#include <memory>
#include <string>

#include "race/ranking/clClearRankingData.h"

class clSpriteFont;
class clSpriteManager;
class clStartUpSteps;
struct stCheckJVIO;

// The boot screen, run by start-up on the main thread before the frame loop: it checks
// the save files against their factory copies and repairs them, resets the time-attack
// rankings and ghosts of damaged courses, starts the I/O board on a worker thread and
// checks the clock, drawing its progress as three text lines frame by frame. When the
// board does not start it waits for START with "ERROR" blinking on the board's line. The
// backup and clock faults reach the rest of the game through the error list's flags.
//
// It is the program's first picture: it draws with its own sprite list, needing only the
// window, the sprite programs and its font, and start-up makes the rest between its
// frames. An exit request ends it at once, a board connection under way with it.
class clSeqBoot {
public:
    enum emState { STATE_BACKUP = 0, STATE_JVIO = 1, STATE_CLOCK = 2, STATE_WAIT_START = 3, STATE_DONE = 4 };
    static constexpr int LINE_NUM = 3;
    static constexpr const char* CLOCK_FILE = "testmode/testmode_clock.lua";
    static constexpr const char* CLOCK_FACTORY_FILE = "data/save/testmode/testmode_clock.lua";
    static constexpr const char* FACTORY_FOLDER = "data/save/";
    static const char* const GhostFiles[5];

    clSeqBoot();
    ~clSeqBoot();
    clSeqBoot(const clSeqBoot&) = delete;
    clSeqBoot& operator=(const clSeqBoot&) = delete;

    // The serial port the board worker opens in place of the configuration's; null puts
    // the configuration's back. The name must outlive every boot.
    static void setBoardPort(const char* port);

    // The boot's own frame loop: the first frame at once, then one step of `rest` (what
    // start-up still has to make) between each two frames while the checks go on. Returns
    // once both are done, or on an exit request with the rest left undone; at once when
    // nothing can be drawn (no image table, no window).
    void run(clStartUpSteps& rest);
    // One step of the state machine; true once the boot is finished. After a board fault
    // it updates the input device (made when missing) and waits for START or an exit
    // request on it.
    bool update();
    // One drawn frame of the three lines (the errors blink unless `steady`).
    void drawFrame(bool steady);

    // The texts of line 0..2 as last drawn: the label, and the result (empty when none).
    std::string getLabel(int line) const;
    std::string getResult(int line) const;
    // Whether line's result was drawn visible.
    bool isResultVisible(int line) const;
    int getState() const { return m_state; }
    bool isBackupFault() const { return m_backup_fault; }
    bool isJVIOFault() const { return m_jvio_fault; }
    bool isClockFault() const { return m_clock_fault; }

private:
    bool checkBackup_();
    bool checkBackupTestmode_();
    bool checkBackupRanking_();
    bool checkClock_();
    bool checkJVIO_();
    bool waitStart_();
    void stopBoardStart_();
    void draw_(bool steady);
    void setLine_(int line, const std::string& label, const std::string& result, int colour, bool visible);

    int m_blink = 0;
    int m_frame = 0;
    int m_state = STATE_BACKUP;
    std::shared_ptr<stCheckJVIO> m_jvio;
    clClearRankingData m_ranking;
    int m_backup_step = 0;
    bool m_backup_fault = false;
    bool m_jvio_fault = false;
    bool m_clock_fault = false;
    std::array<std::unique_ptr<clSpriteFont>, LINE_NUM> m_labels;
    std::array<std::unique_ptr<clSpriteFont>, LINE_NUM> m_results;
    std::array<bool, LINE_NUM> m_visible{};
    std::unique_ptr<clSpriteManager> m_sprites;
};

// Start-up's boot: the design-sheet converter first when "ADJUSTMENT" is on, then the
// boot screen, which makes `rest` between its frames.
void seqBoot(clStartUpSteps& rest);
// The boot with nothing else to make.
void seqBoot();
