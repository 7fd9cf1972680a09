/*
 * Passes the overlay's calls to an implementation chosen by game mode, under a small state
 * machine. startMenu and endMenu only record a request; the next update carries it out and then
 * updates the implementation, and draw reaches it in every state but idle. Only the battle
 * implementation shows anything. The state and the implementation sit together in the private
 * struct, so reset can replace both while the manager itself stays in place.
 */
#include "seq/util/clMenuManager.h"

#include "common/draw/clGraphicFrame.h"
#include "seq/util/clMenuAllBattleInfo.h"

// What the overlay shows in one game mode; the base shows nothing.
class clMenuManagerInterface {
public:
    virtual ~clMenuManagerInterface() = default;
    virtual void update() {}
    virtual void draw() {}
    virtual void startMenu() {}
    virtual void endMenu() {}
    virtual void changePriorityFront() {}
    virtual void changePriorityNormal() {}
    virtual const clMenuAllBattleInfo* getBattleInfo() const { return nullptr; }
};

namespace {

class clMenuManagerSingle final : public clMenuManagerInterface {};

class clMenuManagerTimeAttack final : public clMenuManagerInterface {};

// The four linked cabinets' panels, over every screen's sprites from the start.
class clMenuManagerBattle final : public clMenuManagerInterface {
public:
    // The panels go to the front list at construction, before any start request, so the first
    // frame drawn already uses it.
    clMenuManagerBattle() { changePriorityFront(); }
    void update() override { m_info.update(); }
    void draw() override { m_info.draw(); }
    void startMenu() override { m_info.start(); }
    void changePriorityFront() override { moveTo_(&clGraphicFrame::getFrontSpriteManager); }
    void changePriorityNormal() override { moveTo_(&clGraphicFrame::getSpriteManager); }
    const clMenuAllBattleInfo* getBattleInfo() const override { return &m_info; }

private:
    // Takes the getter of the wanted list, so both priorities share one set of null checks.
    // Without a frame or a list the panels stay in the list they had.
    void moveTo_(clSpriteManager* (clGraphicFrame::*list)() const)
    {
        const clGraphicFrame* frame = clGraphicFrame::getInstance();
        if (frame != nullptr && (frame->*list)() != nullptr) {
            m_info.setSpriteManager((frame->*list)());
        }
    }

    clMenuAllBattleInfo m_info;
};

std::unique_ptr<clMenuManagerInterface> MakeImplementation(emGameModeID mode)
{
    switch (mode) {
    case GAME_MODE_SINGLE:
        return std::make_unique<clMenuManagerSingle>();
    case GAME_MODE_BATTLE:
        return std::make_unique<clMenuManagerBattle>();
    case GAME_MODE_TIME_ATTACK:
        return std::make_unique<clMenuManagerTimeAttack>();
    default:
        // An unknown mode is allowed: callers test for null, and the states still advance on
        // requests.
        return nullptr;
    }
}

}  // namespace

struct clMenuManager::stPimpl {
    int state = STATE_IDLE;
    std::unique_ptr<clMenuManagerInterface> implementation;
};

clMenuManager* clMenuManager::create(emGameModeID mode) { return teSingletonStore<clMenuManager>::create(mode); }

void clMenuManager::destroy() { teSingletonStore<clMenuManager>::destroy(); }

clMenuManager::clMenuManager(emGameModeID mode) : m_pimpl(std::make_unique<stPimpl>())
{
    m_pimpl->implementation = MakeImplementation(mode);
}

// Defined here because deleting the private struct needs its complete type, which the header does
// not have.
clMenuManager::~clMenuManager() = default;

void clMenuManager::reset(emGameModeID mode)
{
    // The old implementation is destroyed before the new one is built, so the two never exist
    // together. Its endMenu is not called.
    m_pimpl->implementation.reset();
    m_pimpl->state = STATE_IDLE;
    m_pimpl->implementation = MakeImplementation(mode);
}

void clMenuManager::update()
{
    clMenuManagerInterface* implementation = m_pimpl->implementation.get();
    switch (m_pimpl->state) {
    case STATE_START:
        if (implementation != nullptr) {
            implementation->startMenu();
        }
        // The start goes on to the update below, so the implementation is started and updated in
        // the same frame.
        m_pimpl->state = STATE_RUNNING;
        break;
    case STATE_RUNNING:
        break;
    case STATE_END:
        if (implementation != nullptr) {
            implementation->endMenu();
        }
        // Idle is set before the last update below; the draw that follows is already skipped.
        m_pimpl->state = STATE_IDLE;
        break;
    default:
        return;
    }
    if (implementation != nullptr) {
        implementation->update();
    }
}

void clMenuManager::draw()
{
    if (m_pimpl->state != STATE_IDLE && m_pimpl->implementation != nullptr) {
        m_pimpl->implementation->draw();
    }
}

void clMenuManager::startMenu()
{
    // A start made while an end is pending replaces it, so the implementation is started again
    // without its endMenu having run.
    if (m_pimpl->state != STATE_START && m_pimpl->state != STATE_RUNNING) {
        m_pimpl->state = STATE_START;
    }
}

void clMenuManager::endMenu()
{
    // An end may also overtake a start that has not run yet; the implementation then gets endMenu
    // without startMenu.
    if (m_pimpl->state != STATE_END && m_pimpl->state != STATE_IDLE) {
        m_pimpl->state = STATE_END;
    }
}

void clMenuManager::changePriorityFront()
{
    if (m_pimpl->implementation != nullptr) {
        m_pimpl->implementation->changePriorityFront();
    }
}

void clMenuManager::changePriorityNormal()
{
    if (m_pimpl->implementation != nullptr) {
        m_pimpl->implementation->changePriorityNormal();
    }
}

int clMenuManager::getState() const { return m_pimpl->state; }

bool clMenuManager::hasImplementation() const { return m_pimpl->implementation != nullptr; }

const clMenuAllBattleInfo* clMenuManager::getBattleInfo() const
{
    return m_pimpl->implementation != nullptr ? m_pimpl->implementation->getBattleInfo() : nullptr;
}
