/*
 * Holds one debug test and forwards run and draw to it. The choice lives in a variable outside the
 * fiber, so it outlasts the fiber: restartWith stores it and asks the sequence control for a
 * change, and the next constructor reads it to pick the test to build.
 */
#include "debug/clSeqDebugCalvetti.h"

#include "common/seq/clSeqControl.h"
#include "debug/clBikeTest.h"
#include "debug/clRigidBodyTest.h"
#include "debug/clTestMenu.h"
#include "debug/clViewTest.h"
#include "seq/util/ScreenFactory.h"

namespace {

clSeqDebugCalvetti::stChoice l_choice;

}  // namespace

clSeqDebugCalvetti::stChoice clSeqDebugCalvetti::getChoice() { return l_choice; }

void clSeqDebugCalvetti::setChoice(const stChoice& choice) { l_choice = choice; }

void clSeqDebugCalvetti::restartWith(const stChoice& choice)
{
    l_choice = choice;
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->change(SEQ_ID_DEBUG_CALVETTI);
    }
}

void clSeqDebugCalvetti::backToMenu()
{
    // Copies the whole choice and changes only the test number, so the bike type and colour last
    // picked are kept for the next bike test.
    stChoice choice = l_choice;
    choice.test = TEST_MENU;
    restartWith(choice);
}

clSeqDebugCalvetti::clSeqDebugCalvetti()
{
    switch (l_choice.test) {
    case TEST_RIGID_BODY:
        m_test = std::make_unique<clRigidBodyTest>();
        break;
    case TEST_VIEW:
        m_test = std::make_unique<clViewTest>();
        break;
    case TEST_BIKE:
        m_test = std::make_unique<clBikeTest>(l_choice.bikeType, l_choice.bikeColor);
        break;
    default:
        m_test = std::make_unique<clTestMenu>();
        break;
    }
}

clSeqDebugCalvetti::~clSeqDebugCalvetti() = default;

void clSeqDebugCalvetti::run(void*)
{
    for (;;) {
        m_test->run();
        yield();
    }
}

void clSeqDebugCalvetti::draw() { m_test->draw(); }

void seqDebugCalvetti(clFiberManager& manager) { CreateScreen<clSeqDebugCalvetti>(manager); }
