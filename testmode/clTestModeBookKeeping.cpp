/*
 * Shows the operator's bookkeeping figures on six pages and lets the operator clear them. Each
 * page is a constant list of lines that name where a number comes from instead of holding it;
 * every frame drawPage_ walks the list, DrawLine asks Read for the current values and queues label
 * and figures on the owner. Update handles one input before drawing, and enter_ either moves to
 * another page, leaves, or takes the initialise row through its question. The step count that
 * decides when the second set of pages opens is kept in the owner, because each page is a separate
 * screen object.
 */
#include "testmode/clTestModeBookKeeping.h"

#include <cstddef>
#include <string>
#include <vector>

#include "common/io/clBookKeeping.h"

namespace {

using tBook = clBookKeeping;

// Where a shown number comes from.
enum emSource {
    SOURCE_POWER_ON,         // seconds
    SOURCE_PLAY_TIME,        // seconds
    SOURCE_AVERAGE_PLAY,     // seconds of play per play, 0 without plays
    SOURCE_PLAYS,            // plays started and continues taken
    SOURCE_COUNTER,          // a stored counter: a
    SOURCE_PLAY_MODE,        // mode a
    SOURCE_PLAY_BATTLE,      // a players
    SOURCE_VERSUS,           // versus requests accepted and refused
    SOURCE_AT,               // mode a
    SOURCE_MT,               // mode a
    SOURCE_TRANSMISSION,     // automatic and manual choices of mode a
    SOURCE_CONTINUE,         // offers in mode a
    // The page tables pass -1 for b where no chain length is meant and 1 to 10 for the
    // continuous-play lines.
    SOURCE_CONTINUE_SELECT,  // mode a, n b
    SOURCE_SINGLE_RANK,      // position a
    SOURCE_BIKE,             // mode a, bike b
    SOURCE_BIKE_TOTAL,       // bike a of the all-modes table
    SOURCE_COURSE,           // mode a, course b
};

// What a and b mean depends on the source; Read ignores those a source does not use, and the
// tables leave them 0.
struct stSource {
    emSource source;
    int a;
    int b;
};

enum emShow { SHOW_HEADING, SHOW_COUNT, SHOW_TIME, SHOW_RATIO, SHOW_COUNT_RATIO };

// One heading or value line of a page: its label at x and what it shows: a count or a
// time right-aligned at the value x, a share of the whole right-aligned at the ratio x
// (RATIO_STEP further for a count with its share).
struct stLine {
    float x;
    float valueX;
    // Counted in rows from the screen's BASE_Y; see RowY.
    int row;
    const char* text;
    emShow show;
    // A heading leaves this zeroed, which equals SOURCE_POWER_ON, so DrawLine has to return before
    // reading it.
    stSource part;
    // Read for SHOW_RATIO and SHOW_COUNT_RATIO alone.
    stSource whole;
};

struct stPage {
    const char* title;
    // The x of the NEXT, INITIALIZE and EXIT rows, which drawPage_ puts at rows 17 to 19; page
    // lines have to end above them.
    float menuX;
    // Whether drawPage_ queues the extra line at EMPTY_ROW; Page21 is the one page without it.
    bool emptyLine;
    std::vector<stLine> lines;
};

constexpr float ORI_VAL_X = 860.0f;
constexpr float RATIO_STEP = 90.0f;
constexpr float LEFT_X = 100.0f;
constexpr float RIGHT_X = 710.0f;
constexpr int CHOICE_NUM = 5;
constexpr int TITLE_ROW = 0;
constexpr int EMPTY_ROW = 20;
constexpr int HELP_ROW = 21;
constexpr const char* HELP = "SELECT SW : CHOOSE  ENTER SW : ENTER";

const char* const BikeLabels[CHOICE_NUM] = {
    "       STREET SPORTS", "       SUPER SPORT", "       MAXI SCOOTER", "       CRUISER", "       SUPER MOTARD",
};
// The courses in the order the pages list them, with their labels.
const int CourseOrder[CHOICE_NUM] = {0, 3, 2, 1, 4};
// Parallel to CourseOrder, not to the course number: the second label belongs to course 3.
const char* const CourseLabels[CHOICE_NUM] = {
    " METROPOLITAN BELT LINE 2nd", " COASTAL BIG BRIDGE", " CENTRAL STREET",
    " HIGASHIYAMA RESORT LINE",    " NISHIHAMA COMPLEX",
};

stLine Heading(float x, int row, const char* text) { return {x, 0.0f, row, text, SHOW_HEADING, {}, {}}; }

stLine Count(float x, float valueX, int row, const char* text, stSource part)
{
    return {x, valueX, row, text, SHOW_COUNT, part, {}};
}

stLine Share(float x, float valueX, int row, const char* text, stSource part, stSource whole)
{
    return {x, valueX, row, text, SHOW_COUNT_RATIO, part, whole};
}

// A block of five choices (bikes or courses) under its heading: each choice's count of
// `part` (the choice as its item) and its share of `whole`.
struct stBlock {
    // The item inside `part` is a placeholder that ChoiceLines overwrites for each choice, while
    // `whole` is used as given.
    float x;
    int row;
    const char* heading;
    stSource part;
    stSource whole;
};

// The blocks' headings and lines, counts `countOffset` right of the labels.
template <std::size_t N>
std::vector<stLine> ChoiceLines(const stBlock (&blocks)[N], float countOffset, const char* const* labels,
                                const int* items)
{
    std::vector<stLine> lines;
    for (const stBlock& block : blocks) {
        lines.push_back(Heading(block.x, block.row, block.heading));
        for (int i = 0; i < CHOICE_NUM; ++i) {
            // The all-modes bike table has no mode, so its item sits in a; the other sources keep
            // the mode in a and the item in b. In Page24's TIME ATTACK block, i = 1 sets b to
            // course 3 and lands on row 9 + 1 + 1 = 11, with the count at 100 + 405 = 505 and the
            // share at 595.
            stSource part = block.part;
            (part.source == SOURCE_BIKE_TOTAL ? part.a : part.b) = items[i];
            lines.push_back(Share(block.x, block.x + countOffset, block.row + 1 + i, labels[i], part, block.whole));
        }
    }
    return lines;
}

// PLAY COUNT and the average play time both rest on Plays, so continues count as plays in each of
// them.
stPage Page11()
{
    const float x = clTestModeScreen::BK_HEAD_X;
    return {"BOOKKEEPING (1/2)",
            x,
            true,
            {
                {x, ORI_VAL_X, 2, "POWER ON TIME", SHOW_TIME, {SOURCE_POWER_ON, 0, 0}, {}},
                {x, ORI_VAL_X, 3, "TOTAL PLAY TIME", SHOW_TIME, {SOURCE_PLAY_TIME, 0, 0}, {}},
                {x, ORI_VAL_X, 4, "AVE. PLAY TIME", SHOW_TIME, {SOURCE_AVERAGE_PLAY, 0, 0}, {}},
                {x, ORI_VAL_X, 5, "PLAY/ON RATIO", SHOW_RATIO, {SOURCE_PLAY_TIME, 0, 0}, {SOURCE_POWER_ON, 0, 0}},
                Count(x, ORI_VAL_X, 6, "PLAY COUNT", {SOURCE_PLAYS, 0, 0}),
                Count(x, ORI_VAL_X, 7, "CONTINUE COUNT", {SOURCE_CONTINUE_SELECT, tBook::MODE_ALL, -1}),
                Count(x, ORI_VAL_X, 8, "COIN COUNT", {SOURCE_COUNTER, tBook::COINT_COUNT, 0}),
                Count(x, ORI_VAL_X, 9, "SERVICE SW COUNT", {SOURCE_COUNTER, tBook::SERVICE_COUNT, 0}),
            }};
}

// Modes are numbered 0 single, 1 versus, 2 time attack. Versus is listed last so that its total
// stands directly above its split by 2, 3 and 4 players.
stPage Page12()
{
    const float x = clTestModeScreen::BK_HEAD_X;
    const float v = clTestModeScreen::BK_VAL_X;
    return {"BOOKKEEPING (2/2)",
            x,
            true,
            {
                Heading(x, 2, "MODE RATIO"),
                Count(x, v, 3, " SINGLE", {SOURCE_PLAY_MODE, 0, 0}),
                Count(x, v, 4, " TIME ATTACK", {SOURCE_PLAY_MODE, 2, 0}),
                Count(x, v, 6, " VERSUS TOTAL", {SOURCE_PLAY_MODE, 1, 0}),
                Count(x, v, 7, "  VERSUS 2P", {SOURCE_PLAY_BATTLE, 2, 0}),
                Count(x, v, 8, "  VERSUS 3P", {SOURCE_PLAY_BATTLE, 3, 0}),
                Count(x, v, 9, "  VERSUS 4P", {SOURCE_PLAY_BATTLE, 4, 0}),
            }};
}

stPage Page21()
{
    const float x = clTestModeScreen::BK_HEAD_X;
    const float v = clTestModeScreen::BK_VAL_X;
    // Both wholes are sums of the two parts listed under them, so each pair covers its whole: 30
    // accepted and 10 refused are shown as shares of 40.
    const stSource versus{SOURCE_VERSUS, 0, 0};
    const stSource transmission{SOURCE_TRANSMISSION, tBook::MODE_ALL, 0};
    return {"BOOKKEEPING2 (1/4)",
            x,
            false,
            {
                Heading(x, 4, "VERSUS OK/NG"),
                Share(x, v, 5, "          OK", {SOURCE_COUNTER, tBook::VS_OK_COUNT, 0}, versus),
                Share(x, v, 6, "          NG", {SOURCE_COUNTER, tBook::VS_NG_COUNT, 0}, versus),
                Heading(x, 8, "AT OR MT"),
                Share(x, v, 9, "          AT", {SOURCE_AT, tBook::MODE_ALL, 0}, transmission),
                Share(x, v, 10, "          MT", {SOURCE_MT, tBook::MODE_ALL, 0}, transmission),
            }};
}

stPage Page22()
{
    const stSource gameOver{SOURCE_COUNTER, tBook::GAME_OVER_COUNT, 0};
    // Rank 0 serves as the whole for the position lines; ranks 1 to 8 are the places and 9 the
    // time-ups.
    const stSource finishes{SOURCE_SINGLE_RANK, 0, 0};
    stPage page{"BOOKKEEPING2 (2/4)", LEFT_X, true, {Heading(LEFT_X, 2, "CONTINUE COUNT")}};
    std::vector<stLine>& lines = page.lines;
    const char* const modeLabels[] = {" TOTAL", " SINGLE", " TIME ATTACK", " VERSUS(TOTAL)"};
    // Parallel to modeLabels. Each mode's continues are set against the offers made in that same
    // mode, not against a common total.
    const int modes[] = {tBook::MODE_ALL, 0, 2, 1};
    for (int i = 0; i < 4; ++i) {
        lines.push_back(Share(LEFT_X, 575.0f, 3 + i, modeLabels[i], {SOURCE_CONTINUE_SELECT, modes[i], -1},
                              {SOURCE_CONTINUE, modes[i], 0}));
    }
    lines.push_back(Heading(LEFT_X, 8, "CONTINUOUS PLAY COUNT"));
    const char* const chainLabels[tBook::CONTINUE_CHAIN_NUM] = {" 1",      " 2",      " 3",      " 4",      " 5",
                                                                "      6", "      7", "      8", "      9", " OVER 10"};
    for (int n = 1; n <= tBook::CONTINUE_CHAIN_NUM; ++n) {
        // Two columns of five below the heading on row 8: n = 5 goes to the left one on row 13, n
        // = 7 to the right one on row 10.
        const bool first = n <= 5;
        lines.push_back(Share(first ? LEFT_X : 390.0f, first ? 255.0f : 575.0f, 8 + (first ? n : n - 5),
                              chainLabels[n - 1], {SOURCE_CONTINUE_SELECT, tBook::MODE_ALL, n}, gameOver));
    }
    lines.push_back(Heading(RIGHT_X, 2, "POSITION"));
    const char* const rankLabels[] = {"1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH"};
    for (int n = 1; n <= 8; ++n) {
        // Two columns of four: n = 6 goes to the right one on row 2 + 2 = 4, leaving row 8 free
        // for the time-up line.
        const bool first = n <= 4;
        lines.push_back(Share(first ? RIGHT_X : 955.0f, first ? 835.0f : 1080.0f, 2 + (first ? n : n - 4),
                              rankLabels[n - 1], {SOURCE_SINGLE_RANK, n, 0}, finishes));
    }
    lines.push_back(Share(RIGHT_X, 955.0f, 8, "TIME UP COUNT", {SOURCE_SINGLE_RANK, 9, 0}, finishes));
    return page;
}

// A share line queues three texts (label, share, count), so a block takes 16 lines; the four
// blocks and the page heading use 65 of the frame's 128, which limits what can still be added
// here.
stPage Page23()
{
    const int bikes[CHOICE_NUM] = {0, 1, 2, 3, 4};
    // Used as the item, this gives the sum a choice is compared with. It goes in b for a mode's
    // bikes but in a for the all-modes table, matching where ChoiceLines puts the item.
    const int five = tBook::ALL_OF_FIVE;
    const stBlock blocks[] = {
        {LEFT_X, 3, " SINGLE", {SOURCE_BIKE, 0, 0}, {SOURCE_BIKE, 0, five}},
        {LEFT_X, 9, " TIME ATTACK", {SOURCE_BIKE, 2, 0}, {SOURCE_BIKE, 2, five}},
        {RIGHT_X, 3, " VERSUS", {SOURCE_BIKE, 1, 0}, {SOURCE_BIKE, 1, five}},
        {RIGHT_X, 9, " TOTAL", {SOURCE_BIKE_TOTAL, 0, 0}, {SOURCE_BIKE_TOTAL, five, 0}},
    };
    stPage page{"BOOKKEEPING2 (3/4)", LEFT_X, true, {Heading(LEFT_X, 2, "BIKE SELECTED")}};
    const std::vector<stLine> choices = ChoiceLines(blocks, 360.0f, BikeLabels, bikes);
    page.lines.insert(page.lines.end(), choices.begin(), choices.end());
    return page;
}

stPage Page24()
{
    // Only the three modes have a block here; Read has no all-modes source for courses.
    const int five = tBook::ALL_OF_FIVE;
    const stBlock blocks[] = {
        {LEFT_X, 3, "SINGLE", {SOURCE_COURSE, 0, 0}, {SOURCE_COURSE, 0, five}},
        {LEFT_X, 9, "TIME ATTACK", {SOURCE_COURSE, 2, 0}, {SOURCE_COURSE, 2, five}},
        {RIGHT_X, 3, "VERSUS", {SOURCE_COURSE, 1, 0}, {SOURCE_COURSE, 1, five}},
    };
    stPage page{"BOOKKEEPING2 (4/4)",
                LEFT_X,
                true,
                {Heading(LEFT_X, 2, "COURSE SELECTED"), Heading(RIGHT_X, 2, "COURSE SELECTED")}};
    const std::vector<stLine> choices = ChoiceLines(blocks, 405.0f, CourseLabels, CourseOrder);
    page.lines.insert(page.lines.end(), choices.begin(), choices.end());
    return page;
}

const stPage& PageOf(enTestModeId id)
{
    // Built on the first call and kept, as the pages hold no figures, just sources. The order has
    // to follow the ids: TEST_MODE_BOOKKEEPING_21 is the third page, index 2. The id must be one
    // of the six, which have to be consecutive.
    static const stPage pages[] = {Page11(), Page12(), Page21(), Page22(), Page23(), Page24()};
    return pages[id - TEST_MODE_BOOKKEEPING_11];
}

long Plays(const tBook& book)
{
    // A continue counts as a further play, in addition to the plays started.
    return book.getCounter(tBook::PLAY_COUNT) + book.getContinueSelectCnt(tBook::MODE_ALL, -1);
}

long Read(const tBook& book, const stSource& s)
{
    switch (s.source) {
    case SOURCE_POWER_ON:
        return book.getPowerOnSecond();
    case SOURCE_PLAY_TIME:
        return book.getPlaySecond();
    case SOURCE_AVERAGE_PLAY:
        // Whole seconds, rounded down: 3700 seconds over 8 plays give 462. The test avoids a
        // division by zero on a cleared book.
        return Plays(book) != 0 ? book.getPlaySecond() / Plays(book) : 0;
    case SOURCE_PLAYS:
        return Plays(book);
    case SOURCE_COUNTER:
        return book.getCounter(static_cast<tBook::emCounter>(s.a));
    case SOURCE_PLAY_MODE:
        return book.getPlayModeCnt(s.a);
    case SOURCE_PLAY_BATTLE:
        return book.getPlayBattleCnt(s.a);
    case SOURCE_VERSUS:
        return book.getCounter(tBook::VS_OK_COUNT) + book.getCounter(tBook::VS_NG_COUNT);
    case SOURCE_AT:
        return book.getATCnt(s.a);
    case SOURCE_MT:
        return book.getMTCnt(s.a);
    case SOURCE_TRANSMISSION:
        return book.getATCnt(s.a) + book.getMTCnt(s.a);
    case SOURCE_CONTINUE:
        return book.getContinueCnt(s.a);
    case SOURCE_CONTINUE_SELECT:
        return book.getContinueSelectCnt(s.a, s.b);
    case SOURCE_SINGLE_RANK:
        return book.getSingleRankCnt(s.a);
    case SOURCE_BIKE:
        return book.getBikeSelectCnt(s.a, s.b);
    case SOURCE_BIKE_TOTAL:
        return book.getBikeTotalSelectCnt(s.a);
    case SOURCE_COURSE:
        return book.getCourseSelectCnt(s.a, s.b);
    }
    // Reached only by a source value that has no case above.
    return 0;
}

// Rows are spaced by TEXT_FONT_3 although the page lines are drawn in TEXT_FONT_1. Both are 20
// high, so at scale 1.5 rows lie 30 apart and row 17 is 510 below BASE_Y.
float RowY(int row) { return clTestMode::getStringY(clTestMode::TEXT_FONT_3, clTestModeScreen::BASE_Y, row); }

void DrawValue(clTestMode& owner, const std::string& text, float x, int row)
{
    // Passing a pointer into a temporary string is fine here because setDrawText copies the text
    // into the frame's pool.
    owner.setDrawText(clTestMode::TEXT_FONT_1, text.c_str(), x, RowY(row), clTestMode::COLOR_WHITE,
                      clTestMode::JUST_RIGHT);
}

// A heading or value line: its label, and the value the bookkeeping holds now.
void DrawLine(clTestMode& owner, const stLine& line, const tBook* book)
{
    owner.setDrawText(clTestMode::TEXT_FONT_1, line.text, line.x, RowY(line.row));
    // The label is already queued at this point, so without a book the page still shows its
    // labels, with no figures beside them.
    if (book == nullptr || line.show == SHOW_HEADING) {
        return;
    }
    const long part = Read(*book, line.part);
    switch (line.show) {
    case SHOW_TIME:
        DrawValue(owner, clTestModeScreen::getTimeString(part), line.valueX, line.row);
        break;
    case SHOW_RATIO:
        DrawValue(owner, clTestModeScreen::getRatioString(part, Read(*book, line.whole), false), line.valueX, line.row);
        break;
    case SHOW_COUNT_RATIO:
        // The share is placed 90 to the right of the count, which the fall-through then draws at
        // valueX itself: 665 and 575 for the continue lines of Page22.
        DrawValue(owner, clTestModeScreen::getRatioString(part, Read(*book, line.whole), false),
                  line.valueX + RATIO_STEP, line.row);
        [[fallthrough]];
    default:
        // Also the plain SHOW_COUNT case. The count goes through getCountValue before printing,
        // whereas shares are worked out from the values as read.
        DrawValue(owner, std::to_string(clTestModeScreen::getCountValue(part)), line.valueX, line.row);
        break;
    }
}

}  // namespace

clTestModeBookKeeping::clTestModeBookKeeping(clTestMode* owner, enTestModeId id) : clTestModeScreen(owner, id) {}

void clTestModeBookKeeping::update()
{
    updateBlink_();
    // One input acts per frame: an ENTER that arrives in a frame where SELECT acts is not handled.
    if (m_owner->m_select_down) {
        selectAsked_(m_confirm, m_cursor, 1, 0, ROW_NUM - 1);
    } else if (m_owner->m_select_up) {
        selectAsked_(m_confirm, m_cursor, -1, 0, ROW_NUM - 1);
    } else if (m_owner->m_enter) {
        enter_();
    }
    drawPage_();
}

void clTestModeBookKeeping::enter_()
{
    // After a finished initialise, ENTER merely returns to the cursor. This test has to come
    // first, or the same press would also act on the row under the cursor.
    if (m_cursor_mode == clTestModeConfirm::MODE_DONE) {
        m_cursor_mode = clTestModeConfirm::MODE_CURSOR;
    } else if (m_cursor == ROW_EXIT) {
        request_(TEST_MODE_TOP);
    } else if (m_cursor == ROW_NEXT) {
        // Counted before nextPage_ reads it, so the press being handled is included in the
        // comparison there.
        m_owner->m_bookkeeping_step += 1;
        request_(nextPage_());
    } else if (!m_confirm.isAsking()) {
        // What is left is the initialise row: the first ENTER opens the question, and a later one
        // answers it.
        m_confirm.ask();
    } else if (m_confirm.decide()) {
        clBookKeeping* book = clBookKeeping::getInstance();
        // Finish is told whether the clearing worked; a missing book is reported as a failure.
        m_confirm.finish(book != nullptr && book->initialize());
    }
}

enTestModeId clTestModeBookKeeping::nextPage_() const
{
    switch (getId()) {
    case TEST_MODE_BOOKKEEPING_12:
        // The first two pages alternate until enough NEXT presses have been counted. Nothing here
        // resets the count, so after the last page has led back to the first, the next pass goes
        // from the second page straight on to the second set.
        return m_owner->m_bookkeeping_step >= PAGES_SECOND_SET ? TEST_MODE_BOOKKEEPING_21 : TEST_MODE_BOOKKEEPING_11;
    case TEST_MODE_BOOKKEEPING_24:
        return TEST_MODE_BOOKKEEPING_11;
    default:
        // Relies on consecutive ids within each set, for example 21 to 22.
        return static_cast<enTestModeId>(getId() + 1);
    }
}

void clTestModeBookKeeping::drawPage_() const
{
    const stPage& page = PageOf(getId());
    const stTestModeItem title{-1, CENTER, TITLE_ROW, page.title};
    drawItem_(title, clTestMode::TEXT_FONT_1, clTestMode::COLOR_WHITE, clTestMode::JUST_CENTER);
    // Fetched anew for each frame, so the figures follow the book while the page is open,
    // including right after an initialise.
    const clBookKeeping* book = clBookKeeping::getInstance();
    for (const stLine& line : page.lines) {
        DrawLine(*m_owner, line, book);
    }
    const stTestModeItem menu[] = {
        {ROW_NEXT, page.menuX, 17, "NEXT"},
        {ROW_INITIALIZE, page.menuX, 18, "BOOKKEEPING INITIALIZE"},
        {ROW_EXIT, page.menuX, 19, "EXIT"},
    };
    for (const stTestModeItem& item : menu) {
        drawRow_(item, m_cursor, false, m_confirm.isAsking());
        if (item.id == ROW_INITIALIZE) {
            // The prompt sits on the initialise row; the difference of two neighbouring rows gives
            // it the line spacing regardless of where the page starts.
            m_confirm.draw(*m_owner, YES_NO_X, rowY_(item.row), rowY_(1) - rowY_(0), isBlinkOn_());
        }
    }
    if (page.emptyLine) {
        drawItem_({-1, CENTER, EMPTY_ROW, ""}, clTestMode::TEXT_FONT_3, clTestMode::COLOR_WHITE, clTestMode::JUST_LEFT);
    }
    drawItem_({-1, CENTER, HELP_ROW, HELP}, clTestMode::TEXT_FONT_1, clTestMode::COLOR_WHITE, clTestMode::JUST_CENTER);
}
