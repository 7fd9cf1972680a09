#pragma once

#include <array>
#include <memory>

#include "common/system/clFlowService.h"

class clErrorDisp;
class clSpriteAnime;
class clTitleBattleMessage;

// The overlays that stay on screen whatever sequence runs: the error list, the join-in
// notice of a play, in the attract loop the credit still missing (cross-fading with the
// number of linked cabinets on line) and the linked cabinets' invitation. The sequence
// controller owns it, updates it every frame and draws it over the sequences; the game
// flow switches its parts on and off through the controller.
class clFrontDispObject final : public clFrontDisp {
public:
    struct stAnimRow {
        int mode;
        int first;
        int count;
    };
    // The credit prompt's rows: hidden, coins missing (one digit, two digits), complete.
    static const stAnimRow AnimData[4];
    static constexpr int PROMPT_ANIME = 2;
    static constexpr int PLAYERS_ANIME = 4;
    static constexpr int NOTICE_ANIME = 63;
    static constexpr int NOTICE_ONE_WIN_ANIME = 64;
    static constexpr int DIGIT_ZERO_IMAGE = 56;  // images 56-65 are the digits 0-9
    static constexpr int ONES_IMAGE = 58;
    static constexpr int TENS_IMAGE = 59;
    static constexpr int FADE_FRAMES = 20;
    static constexpr int HOLD_FRAMES = 239;
    static constexpr int BLINK_FRAMES = 240;

    clFrontDispObject();
    ~clFrontDispObject() override;

    void update() override;
    void draw() override;
    void setDispErrorNetworkPopFlag(bool on) override;
    void setDispErrorNetworkFlag(bool on) override;
    void setDispErrorCoinFlag(bool on) override;
    void setDispAtrCoinFlag(bool on) override { m_atr_coin = on; }
    void setDispIncursionFlag(bool on) override { m_incursion = on; }
    void setTitleBattleMessage(bool on) override;
    bool isDispIncursion() const override { return m_incursion; }

    clErrorDisp& getErrors() { return *m_errors; }
    int getPromptRow() const { return m_prompt_row; }
    const clSpriteAnime& getPrompt() const { return *m_prompt; }
    const clSpriteAnime& getNotice() const { return *m_notice[m_current]; }
    int getFadeState() const { return m_fade_state; }

private:
    void updateNotice_();
    void updatePrompt_();
    void updateFade_(int players);
    void startPrompt_(int row);

    std::unique_ptr<clErrorDisp> m_errors;
    bool m_incursion = false;
    std::array<std::unique_ptr<clSpriteAnime>, 2> m_notice;  // files 63 and 64
    std::size_t m_current = 1;
    int m_notice_first = -1;
    int m_blink = 0;
    bool m_atr_coin = false;
    int m_fade_timer = 0;
    int m_fade_state = 0;
    int m_prompt_row = 0;
    std::unique_ptr<clSpriteAnime> m_prompt;
    std::unique_ptr<clSpriteAnime> m_players;
    std::unique_ptr<clTitleBattleMessage> m_title;
};
