#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteFont.h"
#include "race/ranking/clDefaultLoader.h"

class clSpriteManager;

// One record of the ranking list as a bar: its place, name, time and burning-dash
// count (or battle wins), bike and transmission icons, in the look of its place (the
// first three have bars of their own). The player's own record is highlighted. A bar
// appears, loops, and leaves with a fade; the list places it and fades it as a whole.
class clRankBar {
public:
    enum emState { STATE_HIDDEN = 0, STATE_APPEAR, STATE_HIGHLIGHTED, STATE_NORMAL, STATE_LEAVE };

    // One glyph: the same character in two fonts (the second drawn under the first),
    // each shown in a part of the bar.
    struct clFont {
        explicit clFont(clSpriteManager* manager) : fonts{clSpriteFont(manager), clSpriteFont(manager)} {}

        bool firstVisible = true;
        bool secondVisible = false;
        clSpriteFont fonts[2];
        float multiply[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float add[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    // The time as eight characters M’SS”ttt (full-width digits), minutes modulo 10.
    static std::u32string TimeText(int milliseconds);
    // A count as two full-width digits, the tens blank when 0; the last two digits of
    // 100 or more.
    static std::u32string CountText(int count);

    // Entries go into `manager`.
    explicit clRankBar(clSpriteManager* manager);
    ~clRankBar();
    clRankBar(const clRankBar&) = delete;
    clRankBar& operator=(const clRankBar&) = delete;

    // Fills the bar of place `index` + 1 with a battle record / a time-attack record.
    void init(const tRankingRecordBT& record, int index, bool highlight);
    void init_(const tRankingRecordTA& record, int index, bool highlight);

    void setState(int state);
    void setY(float y) { m_y = y; }
    // One frame: the segment steps; `pageAlpha` is the list's fade.
    void update(float pageAlpha);
    void draw();

    int getState() const { return m_state; }
    bool isHighlight() const { return m_highlight; }
    float getY() const { return m_y; }
    float getAlpha() const { return m_alpha; }
    const clSpriteAnime& getAnime() const { return m_anime; }
    // The characters of the glyphs: the others (time and count, or wins), then the
    // place.
    std::u32string getOtherText() const;
    std::u32string getPlaceText() const;

private:
    void setup_(int file, int index, bool highlight, const clEntryName& name, int bike, int transmission);
    clFont& addGlyph_(std::vector<std::unique_ptr<clFont>>& glyphs, char32_t c, int font, int part);
    static std::u32string text_(const std::vector<std::unique_ptr<clFont>>& glyphs);

    clSpriteManager* m_manager;
    bool m_highlight = false;
    int m_state = STATE_HIDDEN;
    int m_kind = 0;
    clSpriteAnime m_anime;
    std::vector<std::unique_ptr<clFont>> m_name;
    std::vector<std::unique_ptr<clFont>> m_other;
    std::vector<std::unique_ptr<clFont>> m_place;
    float m_fade = 1.0f;
    float m_alpha = 1.0f;
    float m_y = 0.0f;
};
