/*
 * Shows one ranking record as single-character fonts that stand in for parts of an animation. The
 * constructor reads the record and sets all the texts; afterwards update() only moves the
 * animation from waiting to shown to closing, and draw() puts out the animation and then the
 * fonts. A ranking that changes during the race is therefore not picked up.
 */
#include "race_console/clConsoleMonthlyRanking.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/sprite/clSpriteFont.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "race_console/ConsoleAnime.h"

namespace {

enum { WAIT = 0, SHOWN = 1, CLOSING = 2 };
constexpr int RANKING_ANIME = 47;
constexpr int HUD_FONT = 11;
constexpr int NameBaseReplaceID[clConsoleMonthlyRanking::NAME_CHARS] = {1536, 1537, 1538, 1539, 1540};
constexpr int TimeBaseReplaceID[clConsoleMonthlyRanking::TIME_CHARS] = {1541, 1542, 1543, 1544,
                                                                        1545, 1546, 1547, 1548};
constexpr int TITLE_PART = 1533;
constexpr int TITLE_UV = 118;
// Closing plays the opening's frames backwards, so the two rows must keep the same range.
constexpr nsConsoleAnime::stRow In = {ANM_ONCE, 1, 29};
constexpr nsConsoleAnime::stRow Out = {ANM_ONCE | ANM_BACKWARD, 1, 29};
constexpr wchar_t FULL_WIDTH_ZERO = 0xFF10;
constexpr wchar_t MINUTES_MARK = 0x2019;
constexpr wchar_t SECONDS_MARK = 0x201D;

// The eight characters of a record of `ms` milliseconds: minutes, mark, seconds, mark,
// thousandths; no tens of minutes.
std::array<wchar_t, clConsoleMonthlyRanking::TIME_CHARS> TimeChars(int ms)
{
    // A negative time would give negative remainders and characters below the zero, so it counts
    // as 0.
    ms = std::max(ms, 0);
    const int s = ms / 1000;
    const auto digit = [](int d) { return static_cast<wchar_t>(FULL_WIDTH_ZERO + d); };
    // 83456 ms gives s = 83 and the characters 1, mark, 2, 3, mark, 4, 5, 6. Ten minutes wrap to
    // 0. The seconds' last digit can use s directly because 60 is a multiple of 10.
    return {digit((s / 60) % 10), MINUTES_MARK,         digit((s % 60) / 10), digit(s % 10),
            SECONDS_MARK,         digit((ms / 100) % 10), digit((ms / 10) % 10), digit(ms % 10)};
}

}  // namespace

struct clConsoleMonthlyRanking::stPimpl {
    explicit stPimpl(clSpriteManager* spriteManager) : anime(spriteManager)
    {
        for (auto& font : names) {
            font = std::make_unique<clSpriteFont>(spriteManager);
        }
        for (auto& font : times) {
            font = std::make_unique<clSpriteFont>(spriteManager);
        }
    }
    clSpriteAnime anime;
    std::unique_ptr<clSpriteFont> names[NAME_CHARS];
    std::unique_ptr<clSpriteFont> times[TIME_CHARS];
    int state = WAIT;
};

clConsoleMonthlyRanking::clConsoleMonthlyRanking(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>(spriteManager))
{
    stPimpl& p = *m_pimpl;
    const clRankingDataManager* rankings = clRankingDataManager::getInstance();
    // Index 0 is the best record. Without a ranking manager the default record is shown; with one,
    // the work space must exist, as it is used unchecked.
    const tRankingRecordTA record =
        rankings != nullptr
            ? rankings->getDataTA(clWorkSpace::getInstance()->getCourse(), 0, clRankingDataManager::TYPE_MONTHLY)
            : tRankingRecordTA::makeDefault();
    nsConsoleAnime::startHidden(p.anime, RANKING_ANIME);
    p.anime.setImageReplaceUV(TITLE_PART, TITLE_UV);
    // Character k goes to the part at index k of the id table. The animation is given a plain
    // pointer, while stPimpl keeps ownership of the font.
    for (int k = 0; k < NAME_CHARS; ++k) {
        p.names[k]->setFontType(HUD_FONT);
        p.names[k]->setString(std::wstring(1, static_cast<wchar_t>(record.getName().getChar(k))));
        p.anime.setImageReplace(NameBaseReplaceID[k], p.names[k].get());
    }
    const auto chars = TimeChars(record.getTime());
    for (int k = 0; k < TIME_CHARS; ++k) {
        p.times[k]->setFontType(HUD_FONT);
        p.times[k]->setString(std::wstring(1, chars[k]));
        p.anime.setImageReplace(TimeBaseReplaceID[k], p.times[k].get());
    }
}

clConsoleMonthlyRanking::~clConsoleMonthlyRanking() = default;

void clConsoleMonthlyRanking::update()
{
    stPimpl& p = *m_pimpl;
    // One step per update: a goal already set at the start still lets the opening begin, and the
    // next update closes it. Before the start, goal and time-up do nothing.
    if (p.state == WAIT && m_started) {
        nsConsoleAnime::play(p.anime, In);
        p.state = SHOWN;
    } else if (p.state == SHOWN && (m_goal || m_timeup)) {
        nsConsoleAnime::play(p.anime, Out);
        p.state = CLOSING;
    }
    p.anime.update();
}

void clConsoleMonthlyRanking::draw()
{
    if (!m_visible) {
        return;
    }
    stPimpl& p = *m_pimpl;
    p.anime.draw();
    for (auto& font : p.times) {
        font->draw();
    }
    for (auto& font : p.names) {
        font->draw();
    }
}

const clSpriteAnime& clConsoleMonthlyRanking::getAnime() const { return m_pimpl->anime; }
// The index is not checked: 0 to TIME_CHARS - 1 here, 0 to NAME_CHARS - 1 for the names.
const clSpriteFont& clConsoleMonthlyRanking::getTimeFont(int index) const { return *m_pimpl->times[index]; }
const clSpriteFont& clConsoleMonthlyRanking::getNameFont(int index) const { return *m_pimpl->names[index]; }
