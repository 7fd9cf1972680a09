/*
 * Picks the HUD variant for a race mode, hands it the graphic frame's sprite manager and loads the
 * shared images, so that later calls only need passing on to the variant.
 */
#include "race_console/clRaceConsole.h"

#include "common/draw/clGraphicFrame.h"
#include "common/sprite/clImageResourceManager.h"
#include "race_console/clRaceConsoleVariants.h"

namespace {

// Images every console shares; the console takes one reference each and keeps them.
constexpr int LoadList[] = {472, 473, 474, 475};

clSpriteManager* NormalSpriteList()
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr ? frame->getSpriteManager() : nullptr;
}

std::unique_ptr<clRaceConsoleInterface> BuildVariant(clRaceConsole::emTypeID type, emBikeID bikeID,
                                                     clSpriteManager* spriteManager)
{
    switch (type) {
    case clRaceConsole::TYPE_TIME_ATTACK:
        return std::make_unique<clRaceTimeAttackConsole>(bikeID, spriteManager);
    case clRaceConsole::TYPE_BATTLE:
        return std::make_unique<clRaceBattleConsole>(bikeID, spriteManager);
    case clRaceConsole::TYPE_TUTORIAL:
        return std::make_unique<clRaceTutorialConsole>(bikeID, spriteManager);
    default:
        // Taken for TYPE_SINGLE and for values outside the enum too, so the console is never left
        // null.
        return std::make_unique<clRaceSingleConsole>(bikeID, spriteManager);
    }
}

}  // namespace

clRaceConsole::clRaceConsole(emTypeID type, emBikeID bikeID) : m_sprite_manager(NormalSpriteList()), m_type(type)
{
    // Assigned in the body because m_console is declared before m_sprite_manager; in the
    // initializer list it would be built from a pointer not yet set.
    m_console = BuildVariant(type, bikeID, m_sprite_manager);
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (int image : LoadList) {
            images->load(image, false);
        }
    }
}

clRaceConsole::~clRaceConsole() = default;

void clRaceConsole::changeView(bool firstView)
{
    // Kept here as well, so that isFirstView can answer without asking the variant.
    m_first_view = firstView;
    m_console->changeView(firstView);
}
