/*
 * Fills one ranking bar from a record and runs it through its states. setup_() does what both
 * record kinds share: it picks the look from the place, replaces the icons and makes the name and
 * place glyphs; the two init functions then add wins, or time and count. Each glyph is a font
 * sprite tied to a part of m_anime, which is drawn before them. The glyph lists only grow, so a
 * bar is filled once.
 */
#include "seq/util/clRankBar.h"

#include <algorithm>

#include "seq/util/MenuSprite.h"
#include "seq/util/NameEntryTables.h"
#include "seq/util/RankingTables.h"

using namespace nsRankBar;

namespace {

constexpr char32_t BLANK = nsNameEntry::BLANK;
constexpr int TOP_PLACES = 3;

// Takes the last decimal digit, so callers can pass an undivided value: 23 gives ３. Negative
// values are not handled.
char32_t Digit(int value) { return static_cast<char32_t>(U'０' + value % 10); }

// 0, 1, 2 for places 1-3, 3 for the others.
int KindOf(int index) { return std::min(index, TOP_PLACES); }

}  // namespace

// 83456 ms is 83 s and 456 ms, which gives 1’23”456.
std::u32string clRankBar::TimeText(int milliseconds)
{
    const int seconds = milliseconds / 1000;
    const int fraction = milliseconds % 1000;
    const int within = seconds % 60;
    return {Digit(seconds / 60),  U'’',           Digit(within / 10), Digit(within), U'”', Digit(fraction / 100),
            Digit(fraction / 10), Digit(fraction)};
}

// 42 gives ４２; 107 has tens 10 % 10 = 0 and gives a blank and ７.
std::u32string clRankBar::CountText(int count)
{
    const int tens = count / 10 % 10;
    return {tens == 0 ? BLANK : Digit(tens), Digit(count)};
}

clRankBar::clRankBar(clSpriteManager* manager) : m_manager(manager), m_anime(manager) {}

clRankBar::~clRankBar() = default;

// m_anime keeps the address of the font, so each glyph has its own allocation: growing the vector
// moves the pointers but not the fonts. The returned reference stays valid for the same reason.
clRankBar::clFont& clRankBar::addGlyph_(std::vector<std::unique_ptr<clFont>>& glyphs, char32_t c, int font, int part)
{
    auto glyph = std::make_unique<clFont>(m_manager);
    glyph->fonts[0].setFontType(font);
    glyph->fonts[0].setString(std::wstring(1, static_cast<wchar_t>(c)));
    m_anime.setImageReplace(part, &glyph->fonts[0]);
    glyphs.push_back(std::move(glyph));
    return *glyphs.back();
}

void clRankBar::setup_(int file, int index, bool highlight, const clEntryName& name, int bike, int transmission)
{
    m_kind = KindOf(index);
    m_highlight = highlight;
    m_anime.setAnime(file, AnimData[0].mode, AnimData[0].first, AnimData[0].count, 1);
    // Bike numbers outside 0 to 4 take the nearest icon, and a transmission other than 1 takes
    // icon 0.
    m_anime.setImageReplace(BIKE_PART, BikeReplaceID[std::clamp(bike, 0, 4)]);
    m_anime.setImageReplace(MISSION_PART, MissionReplaceID[transmission == 1 ? 1 : 0]);
    // Fonts and parts come in pairs, upper font first. For the second place (kind 1), character 2
    // uses NameFont[2] in parts[4] and NameFont[3] in parts[5]. From the fourth place on only the
    // first of each pair is used.
    const int(&parts)[10] = *NameBaseReplaceID[m_kind];
    for (int k = 0; k < clEntryName::LENGTH; ++k) {
        // Unused characters of a short name are 0 and become blanks, so every name part is
        // replaced.
        const char32_t c = name.getChar(k) != 0 ? name.getChar(k) : BLANK;
        clFont& glyph = addGlyph_(m_name, c, NameFont[m_kind * 2], parts[k * 2]);
        if (m_kind < TOP_PLACES) {
            glyph.secondVisible = true;
            glyph.fonts[1].setFontType(NameFont[m_kind * 2 + 1]);
            glyph.fonts[1].setString(std::wstring(1, static_cast<wchar_t>(c)));
            m_anime.setImageReplace(parts[k * 2 + 1], &glyph.fonts[1]);
        }
    }
    if (m_kind == TOP_PLACES) {
        const int place = index + 1;
        // A single digit sits in the middle part: place 4 is blank, ４, blank, and place 12 is
        // blank, １, ２.
        const char32_t text[3] = {BLANK, place < 10 ? Digit(place) : Digit(place / 10),
                                  place < 10 ? BLANK : Digit(place)};
        for (int k = 0; k < 3; ++k) {
            addGlyph_(m_place, text[k], OTHER_GLYPH_FONT, Rank4RankBaseReplaceID[k]);
        }
    }
    m_anime.loadSprite();
}

void clRankBar::init(const tRankingRecordBT& record, int index, bool highlight)
{
    setup_(BattleAnime[KindOf(index)], index, highlight, record.getName(), record.getBike(), record.getTransmission());
    const std::u32string wins = CountText(record.getWin());
    // m_kind is set by setup_(), so it can be read only after that call.
    const bool top = m_kind < TOP_PLACES;
    for (int k = 0; k < 2; ++k) {
        addGlyph_(m_other, wins[static_cast<std::size_t>(k)], top ? TOP_GLYPH_FONT : OTHER_GLYPH_FONT,
                  (top ? Rank1CountReplaceID : Rank4CountReplaceID)[k]);
    }
}

void clRankBar::init_(const tRankingRecordTA& record, int index, bool highlight)
{
    setup_(TimeAttackAnime[KindOf(index)], index, highlight, record.getName(), record.getBike(),
           record.getTransmission());
    const bool top = m_kind < TOP_PLACES;
    const int font = top ? TOP_GLYPH_FONT : OTHER_GLYPH_FONT;
    const std::u32string time = TimeText(record.getTime());
    for (int k = 0; k < 8; ++k) {
        addGlyph_(m_other, time[static_cast<std::size_t>(k)], font,
                  (top ? Rank1TimeBaseReplaceID : Rank4TimeBaseReplaceID)[k]);
    }
    const std::u32string count = CountText(record.getBurningDash());
    for (int k = 0; k < 2; ++k) {
        addGlyph_(m_other, count[static_cast<std::size_t>(k)], font,
                  (top ? Rank1CountReplaceID : Rank4CountReplaceID)[k]);
    }
}

// Appearing again restores full opacity for the next leaving fade.
void clRankBar::setState(int state)
{
    m_state = state;
    PlayRow(m_anime, AnimData[state]);
    if (state == STATE_APPEAR) {
        m_fade = 1.0f;
    }
}

void clRankBar::update(float pageAlpha)
{
    switch (m_state) {
    case STATE_APPEAR:
        if (SegmentEnded(m_anime)) {
            setState(m_highlight ? STATE_HIGHLIGHTED : STATE_NORMAL);
        }
        m_alpha = pageAlpha;
        break;
    // A leaving bar follows its own fade and ignores the page's. The fade takes about 20 frames
    // from 1 to 0; the bar becomes hidden only when its segment ends, and both values then return
    // to 1.
    case STATE_LEAVE:
        m_fade = std::max(0.0f, m_fade - 0.05f);
        m_alpha = m_fade;
        if (SegmentEnded(m_anime)) {
            setState(STATE_HIDDEN);
            m_alpha = m_fade = 1.0f;
        }
        break;
    default:
        m_alpha = pageAlpha;
        break;
    }
    m_anime.update();
}

void clRankBar::draw()
{
    if (m_state == STATE_HIDDEN) {
        return;
    }
    // 256 is full strength in the colour transform, so an alpha of 0.5 gives 128.
    const int alpha = static_cast<int>(m_alpha * 256.0f);
    m_anime.setColorTransform(256, 256, 256, alpha, 0, 0, 0, 0);
    m_anime.setPosition(0.0f, m_y);
    m_anime.draw();
    for (const auto* glyphs : {&m_name, &m_other, &m_place}) {
        for (const auto& glyph : *glyphs) {
            if (glyph->secondVisible) {
                glyph->fonts[1].draw();
            }
            if (glyph->firstVisible) {
                glyph->fonts[0].draw();
            }
        }
    }
}

// An empty font counts as BLANK, so the text has one character per glyph and positions stay
// aligned with the list.
std::u32string clRankBar::text_(const std::vector<std::unique_ptr<clFont>>& glyphs)
{
    std::u32string text;
    for (const auto& glyph : glyphs) {
        const std::wstring& s = glyph->fonts[0].getString();
        text += s.empty() ? BLANK : static_cast<char32_t>(s[0]);
    }
    return text;
}

std::u32string clRankBar::getOtherText() const { return text_(m_other); }
std::u32string clRankBar::getPlaceText() const { return text_(m_place); }
