/*
 * Forwards the frame loop's update and draw to the current menu overlay and does nothing while
 * none exists.
 */
#include "seq/util/clMenuManagerService.h"

#include "seq/util/clMenuManager.h"

void clMenuManagerService::update()
{
    if (clMenuManager* menu = clMenuManager::getInstance()) {
        menu->update();
    }
}

void clMenuManagerService::draw()
{
    if (clMenuManager* menu = clMenuManager::getInstance()) {
        menu->draw();
    }
}
