#pragma once

#include <memory>

class clSpriteAnime;

// The invitation of the front overlays on linked cabinets: "a linked single game takes
// players joining in" or "a linked battle is running", with the number of cabinets in
// it. Without the cabinet link it shows nothing.
class clTitleBattleMessage {
public:
    struct stAnimRow {
        int mode;
        int first;
        int count;
    };
    static const stAnimRow AnimData[3];
    static const int ReplaceID[3];
    static constexpr int ANIME_ID = 5;
    static constexpr int COUNT_IMAGE = 615;

    clTitleBattleMessage();
    ~clTitleBattleMessage();
    clTitleBattleMessage(const clTitleBattleMessage&) = delete;
    clTitleBattleMessage& operator=(const clTitleBattleMessage&) = delete;

    void setDrawFlag(bool on) { m_draw = on; }
    bool getDrawFlag() const { return m_draw; }
    // `battleCabinets`: connected cabinets in a linked game; `open`: a linked single game
    // takes players joining in.
    void update(int battleCabinets, bool open);
    void draw();
    int getRow() const { return m_row; }

private:
    int m_row = 0;
    std::unique_ptr<clSpriteAnime> m_anime;
    bool m_draw = false;
};
