/*
 * Picks the caution sign for the player's place on the course and drives the two animations, one
 * for each camera view, that show it. The constructor reads the course's sheet into stretches.
 * Each update() first follows up an in or out animation that has ended, then looks for the stretch
 * holding the player's point and starts a change when its sign differs from the one kept. Both
 * animations get the same orders, so the sign stays the same across a change of view, and draw()
 * paints just the one in use.
 */
#include "race_console/clConsoleCaution.h"

#include <algorithm>
#include <string>

#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/util/clCSVObject.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race_console/ConsoleAnime.h"

// The position in this table is the sign id, which also indexes ReplaceID, so the two must keep
// the same order: LEFT is id 14 and takes UV entry 236. Id 0 stands for no sign.
const clConsoleCaution::stIDParam clConsoleCaution::IDParam[SIGN_NUM] = {
    {"NOTHING", false},      {"HAIRPIN_CURVE_L", true}, {"HAIRPIN_CURVE_R", true},
    {"SOFT_CURVE_L", false}, {"SOFT_CURVE_R", false},   {"HARD_CURVE_L", false},
    {"HARD_CURVE_R", false}, {"BEND_L", false},         {"BEND_R", false},
    {"CRANK_L", true},       {"CRANK_R", true},         {"S_CURVE_L", false},
    {"S_CURVE_R", false},    {"EXCLAMATION", true},     {"LEFT", true},
    {"RIGHT", true},
};

const int clConsoleCaution::ReplaceID[SIGN_NUM] = {1,   227, 228, 223, 224, 225, 226, 229,
                                                   230, 231, 232, 233, 234, 235, 236, 237};

// Indexed by the course's index, which load() limits to 0..4; a further course needs a path here
// and a wider limit there.
const char* const clConsoleCaution::CourseCSVFile[5] = {
    "data/excel/caution/caution_highway.csv",  "data/excel/caution/caution_yukiyama.csv",
    "data/excel/caution/caution_honmachi.csv", "data/excel/caution/caution_wangan.csv",
    "data/excel/caution/caution_factory.csv",
};

namespace {

enum { STATE_NONE = 0, STATE_IN = 1, STATE_SHOWN = 2, STATE_OUT = 3 };
constexpr int THIRD_PERSON_ANIME = 70;
constexpr int FIRST_PERSON_ANIME = 71;
constexpr int SIGN_PART = 1651;
constexpr int SIGN_IMAGE = 1477;
// The blink counter runs 0..15 and an alerting sign is hidden at 13, 14 and 15, so for three
// counts out of sixteen, and that in its first two cycles alone.
constexpr int BLINK_LAST = 15;
constexpr int BLINK_HIDE_FROM = 13;
constexpr int BLINK_CYCLES = 2;

// Plays once and holds from `first` for `count` frames.
void Hold(clSpriteAnime& anime, int first, int count) { anime.setAnime(ANM_ONCE, first, count, 1); }

}  // namespace

struct clConsoleCaution::stPimpl {
    void load(clEffCourseType course);
    // The animation of the view in use decides for both when a step has ended.
    bool isAnimBound() const { return (firstView ? firstPerson : thirdPerson).isBound(); }
    template <class tAction>
    void both(tAction action)
    {
        action(thirdPerson);
        action(firstPerson);
    }
    bool blinkHidden() const { return IDParam[sign].alert && blinkCycles <= 1 && blinkCounter >= BLINK_HIDE_FROM; }

    int state = STATE_NONE;
    clSpriteAnime thirdPerson{nullptr};
    clSpriteAnime firstPerson{nullptr};
    // The sign of the last change; it is already 0 while the old sign is still going out.
    int sign = 0;
    std::vector<stStretch> stretches;
    int blinkCounter = 0;
    int blinkCycles = 0;
    bool firstView = false;
};

// The cell may hold more than the name, and the lower id wins: "HAIRPIN_CURVE_LEFT" gives 1,
// although it also contains LEFT, id 14. An empty cell gives 0.
int clConsoleCaution::matchSign(const std::string& cell)
{
    for (int id = 0; id < SIGN_NUM; ++id) {
        if (cell.find(IDParam[id].name) != std::string::npos) {
            return id;
        }
    }
    return 0;
}

// The records are the lines between the "<<START>>" line and the first "<<END>>" line
// below it. Without "<<START>>" they begin at the top; without an "<<END>>" below the
// start they run to the last line; a sheet missing any of the three headers has none.
void clConsoleCaution::stPimpl::load(clEffCourseType course)
{
    stretches.clear();
    if (course.getIndex() < 0 || course.getIndex() >= 5) {
        return;
    }
    clCSVObject sheet(CourseCSVFile[course.getIndex()]);
    if (!sheet.isOpen()) {
        return;
    }
    // The results of getRowNo() serve as the x of a cell and those of getColumnNo() as its y, as
    // the getCell() calls below show.
    const int startX = sheet.getRowNo("start", 0, 0, 0, 0);
    const int endX = sheet.getRowNo("end", 0, 0, 0, 0);
    const int idX = sheet.getRowNo("id", 0, 0, 0, 0);
    if (startX < 0 || endX < 0 || idX < 0) {
        return;
    }
    const int first = sheet.getColumnNo("<<START>>", 0, 0, 0, 0) + 1;
    const int rows = static_cast<int>(sheet.getRowCount());
    // With "<<START>>" on the last line nothing is left to search, so `last` becomes `rows` and
    // the loop below does not run.
    int last = first < rows ? sheet.getColumnNo("<<END>>", 0, static_cast<unsigned>(first), 0, 0) : -1;
    if (last < 0) {
        last = rows;
    }
    for (int y = first; y < last; ++y) {
        const unsigned line = static_cast<unsigned>(y);
        const int id = matchSign(sheet.getCell(static_cast<unsigned>(idX), line));
        // Records that name no known sign, or NOTHING, are dropped, so the stretches hold ids
        // 1..15 and 0 is left to mean "no stretch".
        if (id != 0) {
            stretches.push_back({sheet.getCellInt(static_cast<unsigned>(startX), line),
                                 sheet.getCellInt(static_cast<unsigned>(endX), line), id});
        }
    }
}

clConsoleCaution::clConsoleCaution(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>())
{
    nsConsoleAnime::startHidden(m_pimpl->thirdPerson, THIRD_PERSON_ANIME);
    nsConsoleAnime::startHidden(m_pimpl->firstPerson, FIRST_PERSON_ANIME);
    // The hidden sign takes a picture now, so that showing one in the race only changes
    // it and allocates nothing.
    m_pimpl->both([](clSpriteAnime& a) { a.setImageReplaceUV(SIGN_PART, ReplaceID[1]); });
    // Without a work space the stretches stay empty and no sign ever comes up.
    if (const clWorkSpace* work = clWorkSpace::getInstance()) {
        m_pimpl->load(work->getCourse());
    }
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(SIGN_IMAGE, false);
    }
}

// Defined here because the unique_ptr needs the complete stPimpl to delete it, and the header only
// declares that type.
clConsoleCaution::~clConsoleCaution() = default;

const std::vector<clConsoleCaution::stStretch>& clConsoleCaution::getStretches() const { return m_pimpl->stretches; }
int clConsoleCaution::getState() const { return m_pimpl->state; }
int clConsoleCaution::getSign() const { return m_pimpl->sign; }
bool clConsoleCaution::isBlinkHidden() const { return m_pimpl->blinkHidden(); }

void clConsoleCaution::update()
{
    stPimpl& p = *m_pimpl;
    if (p.state == STATE_IN && p.isAnimBound()) {
        p.both([](clSpriteAnime& a) { Hold(a, 4, 1); });
        p.state = STATE_SHOWN;
    } else if (p.state == STATE_OUT && p.isAnimBound()) {
        p.both([](clSpriteAnime& a) { a.setAnime(ANM_HIDE_AT_END, 0, 0, 1); });
        p.state = STATE_NONE;
    }
    if (m_started) {
        // A frame without the player's lap record keeps the sign it has.
        int sign = p.sign;
        const clWorkSpace* work = clWorkSpace::getInstance();
        if (const clLap::_stlap* lap = work != nullptr ? clLap::searchStLap(work->getActivePlayer()) : nullptr) {
            // Both ends belong to the stretch, and where stretches overlap the one earlier in the
            // sheet wins.
            const auto in = std::find_if(p.stretches.begin(), p.stretches.end(), [&](const stStretch& s) {
                return s.start <= lap->point && lap->point <= s.end;
            });
            sign = in != p.stretches.end() ? in->id : 0;
        }
        if (sign != p.sign) {
            if (sign != 0) {
                // One sign can follow another directly; the new one then comes in at once, without
                // the old one going out.
                p.state = STATE_IN;
                p.both([&](clSpriteAnime& a) {
                    Hold(a, 1, 4);
                    a.setImageReplaceUV(SIGN_PART, ReplaceID[sign]);
                });
                if (m_visible) {
                    nsConsoleAnime::playOneshot(BEEP);
                }
            } else {
                p.state = STATE_OUT;
                // The sign part keeps its old picture here, since that is what is seen going out.
                p.both([](clSpriteAnime& a) { Hold(a, 5, 5); });
            }
            // The change may fall in the hidden part of a blink, where alpha is 0, so full colour
            // is restored before the new animation plays.
            p.both([](clSpriteAnime& a) { a.setColorTransform(255, 255, 255, 255, 0, 0, 0, 0); });
            p.blinkCounter = 0;
            p.blinkCycles = 0;
            p.sign = sign;
        } else {
            if (p.isAnimBound() && ++p.blinkCounter > BLINK_LAST) {
                p.blinkCounter = 0;
                // An alerting sign beeps again at the end of cycles 0 and 1, which with the beep
                // on appearing makes three; at cycle 2 it stays silent and steady.
                if (m_visible && IDParam[p.sign].alert && p.blinkCycles <= 1) {
                    nsConsoleAnime::playOneshot(BEEP);
                }
                p.blinkCycles = std::min(BLINK_CYCLES, p.blinkCycles + 1);
            }
            const int alpha = p.blinkHidden() ? 0 : 255;
            p.both([&](clSpriteAnime& a) { a.setColorTransform(255, 255, 255, alpha, 0, 0, 0, 0); });
        }
    }
    // Copied after the checks above, so these asked the view last drawn, while the coming draw()
    // already follows the new one.
    p.firstView = m_first_view;
    p.thirdPerson.update();
    p.firstPerson.update();
}

void clConsoleCaution::draw()
{
    if (m_visible) {
        (m_pimpl->firstView ? m_pimpl->firstPerson : m_pimpl->thirdPerson).draw();
    }
}
