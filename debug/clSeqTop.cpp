/*
 * Builds the top menu from a table of rows and turns a decided row into a change of sequence. run
 * updates the menu once a turn, and a decision reaches event, which passes the row's id to
 * clSeqControl as the sequence to start. For the free-run rows it first stores the three spin
 * values in l_choice and in the work space, where the next sequence finds them. l_choice outlives
 * the menu, so the constructor can show the last decided values again.
 */
#include "debug/clSeqTop.h"

#include <algorithm>

#include "common/gl/glpack.h"
#include "common/seq/clSeqControl.h"
#include "race/clWorkSpace.h"

namespace {

enum emRowType { ROW_BUTTON, ROW_SPIN_BUTTON, ROW_TWO_SPIN_BUTTON, ROW_SEPARATOR };

struct stMenuRow {
    emRowType type;
    const char* label;
    int id;
    int min, max, value;
    int min2, max2, value2;
};

constexpr int RUN_ID = SEQ_ID_RUN;
constexpr int END_ID = SEQ_ID_MAX;

// The first three rows must stay first and in this order, because emChoiceItem reads them by
// position. They share RUN_ID, so deciding any one of them starts the run with all three values.
// For the other buttons the id is the sequence to start; separators carry -1.
const stMenuRow menuItem[] = {
    {ROW_SPIN_BUTTON, "Run [COURSE]", RUN_ID, 0, 4, 0, 0, 0, 0},
    {ROW_SPIN_BUTTON, "    [BIKE TYPE]", RUN_ID, 0, 4, 0, 0, 0, 0},
    {ROW_SPIN_BUTTON, "    [BIKE COLOR]", RUN_ID, 1, 3, 1, 0, 0, 0},
    {ROW_SEPARATOR, "", -1, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "Viewer", SEQ_ID_VIEW, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "Test Race", SEQ_ID_TEST_RACE, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "Main", SEQ_ID_MAIN, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "Initialize", SEQ_ID_INITIALIZE, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "TestMode", SEQ_ID_TEST_MODE, 0, 0, 0, 0, 0, 0},
    {ROW_SEPARATOR, "", -1, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "Debug delgano", SEQ_ID_DEBUG_DELGANO, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "Debug calvetti", SEQ_ID_DEBUG_CALVETTI, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "Debug pernova", SEQ_ID_DEBUG_PERNOVA, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "Debug orbisten", SEQ_ID_DEBUG_ORBISTEN, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "Debug gostel", SEQ_ID_DEBUG_GOSTEL, 0, 0, 0, 0, 0, 0},
    {ROW_SEPARATOR, "", -1, 0, 0, 0, 0, 0, 0},
    {ROW_BUTTON, "End", END_ID, 0, 0, 0, 0, 0, 0},
};

// The items of the three free-run spins.
enum emChoiceItem { ITEM_COURSE = 0, ITEM_BIKE = 1, ITEM_COLOR = 2 };

constexpr int PANEL_X = 0;
constexpr int PANEL_Y = 20;

clSeqTop::stChoice l_choice;

}  // namespace

clSeqTop::stChoice clSeqTop::getChoice() { return l_choice; }

void clSeqTop::setChoice(const stChoice& choice) { l_choice = choice; }

clSeqTop::clSeqTop() : clMenu("Top Menu")
{
    for (const stMenuRow& row : menuItem) {
        switch (row.type) {
        case ROW_BUTTON:
            addButton(row.label, row.id);
            break;
        case ROW_SPIN_BUTTON:
            addSpinButton(row.label, row.id, row.min, row.max, row.value);
            break;
        case ROW_TWO_SPIN_BUTTON:
            addTwoSpinButton(row.label, row.id, row.min, row.max, row.value, row.min2, row.max2, row.value2);
            break;
        case ROW_SEPARATOR:
            addSeparater();
            break;
        }
    }
    m_x = PANEL_X;
    m_y = PANEL_Y;
    // Has to come after the loop, since the items do not exist before it. The stored choice
    // replaces the table's start values, such as 1 for the colour.
    setValue(ITEM_COURSE, l_choice.course);
    setValue(ITEM_BIKE, l_choice.bike);
    setValue(ITEM_COLOR, l_choice.color);
}

void clSeqTop::run(void*)
{
    for (;;) {
        update();
        yield();
    }
}

void clSeqTop::draw()
{
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    clMenu::draw();
    // The menu may leave another matrix mode selected, and a pop acts on the current stack, so
    // modelview is selected again before it.
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}

void clSeqTop::event(enEvent kind, int, int id)
{
    // Turning a spin does nothing by itself: a course turned to 3 is forgotten if "Viewer" is then
    // decided.
    if (kind != EVENT_DECIDED) {
        return;
    }
    if (id == RUN_ID) {
        l_choice = {getValue(ITEM_COURSE), getValue(ITEM_BIKE), getValue(ITEM_COLOR)};
        // Filled in before the change of sequence below. Course and bike are clamped to the type
        // counts on the way, while l_choice keeps them as chosen; the colour relies on its row's
        // range of 1 to 3.
        if (clWorkSpace* work = clWorkSpace::getInstance()) {
            work->setCourse(std::clamp(l_choice.course, 0, clEffCourseType::NUM - 1));
            work->setBikeType(std::clamp(l_choice.bike, 0, clEffBikeType::NUM - 1));
            work->setBikeColor(l_choice.color);
        }
    }
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->change(static_cast<enSeqId>(id));
    }
}

void seqTop(clFiberManager& manager)
{
    clSeqTop* menu = nullptr;
    // run ignores its argument, hence the null. When no slot is free the frame buffer switch stays
    // as it was.
    if (!manager.createFiber(&menu, nullptr)) {
        return;
    }
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->m_use_frame_buffer = false;
    }
    manager.appendDrawList(menu);
}
