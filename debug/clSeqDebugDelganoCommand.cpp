/*
 * Shows the race's start countdown by itself. run starts it and waits for the leave key, its plain
 * yield() calls reach this class's yield, which moves the countdown on by one update before giving
 * up the turn, and draw only paints the current state.
 */
#include "debug/clSeqDebugDelganoCommand.h"

#include "common/draw/clGraphicFrame.h"
#include "debug/DebugKeys.h"
#include "race_console/clConsoleStartCount.h"
#include "seq/util/ScreenFactory.h"

namespace {

clSpriteManager* NormalSprites()
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr ? frame->getSpriteManager() : nullptr;
}

}  // namespace

clSeqDebugDelganoCommand::clSeqDebugDelganoCommand()
    : m_count(std::make_unique<clConsoleStartCount>(BIKE_NAKED, NormalSprites()))
{
}

clSeqDebugDelganoCommand::~clSeqDebugDelganoCommand() = default;

void clSeqDebugDelganoCommand::run(void*)
{
    m_count->m_started = true;
    m_count->m_visible = true;
    while (!nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        yield();
    }
}

void clSeqDebugDelganoCommand::yield()
{
    m_count->update();
    clFiber::yield();
}

void clSeqDebugDelganoCommand::draw() { m_count->draw(); }

clFiber* seqDebugDelganoCommand(clFiberManager& manager) { return CreateScreen<clSeqDebugDelganoCommand>(manager); }
