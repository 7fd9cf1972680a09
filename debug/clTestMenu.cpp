/*
 * Turns a decided row into the scene's next test. `event` copies the stored choice, changes what
 * the row stands for and restarts the scene with the copy, while leaving stores the menu itself as
 * the choice before going to the top menu.
 */
#include "debug/clTestMenu.h"

#include "common/draw/clConsole.h"
#include "common/gl/glpack.h"
#include "debug/DebugKeys.h"
#include "debug/clSeqDebugCalvetti.h"

namespace {

constexpr int READOUT_PAGE = 6;
constexpr int LEFT_PAGE = 1;
constexpr int BIKE_TYPE_MAX = 8;
constexpr int BIKE_COLOR_MAX = 3;
constexpr int MENU_X = 0;
constexpr int MENU_Y = 20;

}  // namespace

clTestMenu::clTestMenu() : clMenu("Test Menu")
{
    clConsole::SetTarget(READOUT_PAGE);
    addTwoSpinButton("Bike Test", clSeqDebugCalvetti::TEST_BIKE, 0, BIKE_TYPE_MAX, 0, 0, BIKE_COLOR_MAX, 0);
    addButton("RigidBody Test", clSeqDebugCalvetti::TEST_RIGID_BODY);
    addButton("View Test", clSeqDebugCalvetti::TEST_VIEW);
    m_x = MENU_X;
    m_y = MENU_Y;
}

void clTestMenu::run()
{
    // The return skips `update`, so the menu takes no further step in the frame that leaves.
    if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        clConsole::SetTarget(LEFT_PAGE);
        clSeqDebugCalvetti::stChoice choice = clSeqDebugCalvetti::getChoice();
        choice.test = clSeqDebugCalvetti::TEST_MENU;
        clSeqDebugCalvetti::setChoice(choice);
        nsDebugKeys::backToTop();
        return;
    }
    update();
}

void clTestMenu::draw()
{
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    clMenu::draw();
    // Selected again so that the pop reaches the modelview stack whatever matrix mode the menu's
    // drawing leaves.
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}

void clTestMenu::event(enEvent kind, int index, int id)
{
    if (kind != EVENT_DECIDED) {
        return;
    }
    clSeqDebugCalvetti::stChoice choice = clSeqDebugCalvetti::getChoice();
    choice.test = id;
    // Only the bike row has values to read; the other rows keep the bike type and colour already
    // stored.
    if (id == clSeqDebugCalvetti::TEST_BIKE) {
        choice.bikeType = getValue(index);
        choice.bikeColor = getValue2(index);
    }
    clSeqDebugCalvetti::restartWith(choice);
}
