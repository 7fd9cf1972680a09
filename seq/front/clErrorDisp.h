#pragma once

#include <array>
#include <memory>

class clSpriteAnime;
class clSpriteFont;

// The error list of the front overlays: the link, coin-mechanism, backup and clock
// errors, one line each at the right edge of the screen in the order in which they
// became active, and the link's pop-up picture. The boot sets the backup and clock
// errors, which stay until the test mode clears them.
class clErrorDisp {
public:
    enum emCode {
        CODE_PCB_ID = 0,
        CODE_TIMED_OUT = 1,
        CODE_COIN_1 = 2,
        CODE_COIN_3 = 3,
        CODE_COIN_2 = 4,
        CODE_BACKUP = 5,
        CODE_CLOCK = 6,
        CODE_NUM = 7,
    };
    static const char* const DebugString[CODE_NUM];
    // The pop-up's image for an address conflict (code 0) and a time-out (code 1).
    static const int ReplaceID[2];
    static constexpr int POPUP_ANIME = 77;
    static constexpr int POPUP_IMAGE = 399;
    static constexpr float TEXT_X = 1330.0f;
    static constexpr float TEXT_Y = 140.0f;
    static constexpr float LINE_STEP = 40.0f;

    // What the list is made from in one frame.
    struct stSources {
        bool link = false;           // the cabinet link exists
        bool conflict = false;       // another cabinet uses this one's address
        int connected = 0;           // cabinets connected
        bool settings = false;       // the operator settings exist
        bool linkedSetting = false;  // linked operation is set
        int coinError = 0;           // the coin mechanism's error
        bool serviceError = false;   // the I/O board's service error
    };
    // This frame's sources, read from the coin counter, the board and the settings.
    static stSources readSources();

    clErrorDisp();
    ~clErrorDisp();
    clErrorDisp(const clErrorDisp&) = delete;
    clErrorDisp& operator=(const clErrorDisp&) = delete;

    void setDispCoinFlag(bool on) { m_coin = on; }
    void setDispNetworkFlag(bool on) { m_network = on; }
    void setDispNetworkPopFlag(bool on) { m_network_pop = on; }

    static void setBackupError(bool on);
    static bool isBackupError();
    static void setClockError(bool on);
    static bool isClockError();

    void update() { update(readSources()); }
    void update(const stSources& sources);
    void draw();

    // The code in list entry 0..6, −1 when empty; the line drawn for it.
    int getCode(int entry) const { return m_codes[static_cast<std::size_t>(entry)]; }
    const clSpriteFont& getLine(int entry) const { return *m_lines[static_cast<std::size_t>(entry)]; }
    int getPopupCode() const { return m_popup_code; }

private:
    void add_(int code);
    void remove_(int code);
    void set_(int code, bool on);

    bool m_coin = false;
    bool m_network = false;
    bool m_network_pop = true;
    int m_popup_code = -1;
    std::unique_ptr<clSpriteAnime> m_popup;
    std::array<int, CODE_NUM> m_codes;
    std::array<std::unique_ptr<clSpriteFont>, CODE_NUM> m_lines;
};
