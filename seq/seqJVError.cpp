/*
 * Takes the cabinet out of service and shows why. The constructor does the one-time work,
 * switching coins, lamps, link and battle into their test states and fixing the credits text;
 * run() then only counts the blink, and yield() and draw() keep the three texts on screen. run()
 * has no way out, so the fiber never finishes by itself.
 */
#include "seq/seqJVError.h"

#include <string>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clCoin.h"
#include "common/io/clLampSwitch.h"
#include "common/io/clTestModeManager.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteFont.h"
#include "network/clBattle.h"
#include "network/clNetwork.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr float CENTRE_X = 680.0f;
constexpr float CAPTION_Y = 300.0f;
// The error word sits 96 to the right of the caption, at x = 776, and is a text of its own so that
// it can blink and be coloured alone.
constexpr float ERROR_X = CENTRE_X + 96.0f;
constexpr float CREDITS_Y = 568.0f;

std::unique_ptr<clSpriteFont> Font(const std::string& text, float x, float y)
{
    auto font = std::make_unique<clSpriteFont>();
    font->setFontType(clSeqJVErrorThread::FONT_TYPE);
    font->setDatrums(clSeqJVErrorThread::DATUM);
    font->setPosition(x, y);
    font->setString(text);
    return font;
}

// What was in the machine, taken out of the coin handling now: empty when nothing was.
std::string DeletedCredits()
{
    clCoin* coin = teSingleton<clCoin>::getInstance();
    if (coin == nullptr) {
        return {};
    }
    // The switch to test mode also hands back the counts, so it happens even when both are zero
    // and no text results.
    const auto [coins, services] = coin->setTestMode(true, 0);
    if (coins <= 0 && services <= 0) {
        return {};
    }
    return "DELETED COIN(S): " + std::to_string(coins) + " SERVICE(S): " + std::to_string(services);
}

// The link and the battle state, when the program runs with them, go into their test
// state: the other cabinets count this one out of their battles while its board is down.
void EnterLinkTestState()
{
    const clTestModeManager* settings = clTestModeManager::getInstance();
    clNetwork* link = clNetwork::getInstance();
    if (link != nullptr && settings != nullptr) {
        // The board id is lowered by one for the link: id 1 becomes 0.
        link->reset(settings->m_pcb_id - 1, true, settings->m_is_battle);
    }
    if (clBattle* battle = clBattle::getInstance()) {
        battle->clear();
        battle->setTestMode(true);
    }
}

}  // namespace

clSeqJVErrorThread::clSeqJVErrorThread()
    : m_caption(Font("JV I/O ", CENTRE_X, CAPTION_Y)),
      m_error(Font("ERROR", ERROR_X, CAPTION_Y)),
      m_credits(Font(DeletedCredits(), CENTRE_X, CREDITS_Y))
{
    m_error->setModulateColor(0.99609375f, 0.0f, 0.0f, 0.99609375f);
    m_error->setOffsetColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->setTestmode(true);
    }
    EnterLinkTestState();
}

clSeqJVErrorThread::~clSeqJVErrorThread() = default;

void clSeqJVErrorThread::run(void*)
{
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        // Sets the fade to fully open with no run time, so the error also shows when the screen
        // before it had faded to dark.
        frame->getFader()->setFade(1.0f, 1.0f, 0.0f, true);
    }
    for (;;) {
        // Runs from 0 to 119 and wraps; isErrorShown() is true for 0 to 79, which gives 80 frames
        // shown and 40 hidden.
        m_blink = (m_blink + 1) % BLINK_PERIOD;
        yield();
    }
}

void clSeqJVErrorThread::yield()
{
    m_caption->update();
    m_error->update();
    m_credits->update();
    clFiber::yield();
}

void clSeqJVErrorThread::draw()
{
    m_caption->draw();
    if (isErrorShown()) {
        m_error->draw();
    }
    m_credits->draw();
}

clSeqJVErrorThread* seqJVError(clFiberManager& manager) { return CreateScreen<clSeqJVErrorThread>(manager); }
