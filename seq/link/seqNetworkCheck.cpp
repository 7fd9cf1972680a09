/*
 * Counts down in fixed frame steps while watching how many seats are on line, and leaves when the
 * time is out or all four are there. The constructor places the texts and either resets the link
 * to this cabinet's seat or sets the error text; the countdown runs in both cases. From then on
 * run changes only the remaining time, yield rebuilds the seat list before each frame is given up,
 * and draw turns the remaining time into the number shown.
 */
#include "seq/link/seqNetworkCheck.h"

#include <algorithm>
#include <sstream>

#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "network/clNetwork.h"
#include "seq/attract/AttractSteps.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/ScreenTextPlaces.h"

using namespace nsAttractSteps;
using namespace nsScreenText;

namespace {

constexpr int SPRITE_NUM = 1024;
constexpr float LINES_X = 300.0f;
constexpr float SEATS_Y = 300.0f;
constexpr float SPARE_Y = 120.0f;
constexpr float ERROR_Y = 500.0f;
constexpr int ALL_SEATS = 4;

constexpr const char* TitleString = "Network Checking";

void Place(clSpriteFont& font, float x, float y, int anchor)
{
    font.setFontType(TEXT_FONT);
    font.setDatrums(anchor);
    font.setPosition(x, y);
}

// Asked again at each restart, so a restart always takes the full configured time, not what was
// left.
float NetworkCheckSeconds() { return clConfig::getSeqTimer().m_network_check; }

// The link's count of seats on line; without the link this cabinet alone. Below two
// counts as one, so that this cabinet's own seat coming back never restarts the count.
int ConnectCount()
{
    const clNetwork* link = clNetwork::getInstance();
    return link == nullptr ? 1 : std::max(link->getConnectCount(), 1);
}

// One line per seat, numbered from 1: seat 0 reads "PCB ID 1". The own seat is tested first, so it
// reads "MINE" whatever the link reports for it; a seat off line ends after its address.
std::string SeatList(const clNetwork& link, int ownSeat)
{
    std::ostringstream list;
    for (int seat = 0; seat < clNetwork::SEAT_NUM; ++seat) {
        list << "PCB ID " << seat + 1 << " : " << clConfig::getIPString(seat) << " : ";
        if (seat == ownSeat) {
            list << "MINE";
        } else if (link.isConnect(seat)) {
            list << "LINK";
        }
        list << '\n';
    }
    return list.str();
}

}  // namespace

struct clSeqNetworkCheckThread::stPimpl {
    clSpriteManager sprites{SPRITE_NUM};
    // Built on the address of `sprites`, so it must stay declared after it.
    clSpriteFontCluster texts{&sprites};
    // Once set, it stays set for the life of the screen and keeps yield from writing the seat
    // list.
    bool error = false;
    float remaining = 0.0f;
};

clSeqNetworkCheckThread::clSeqNetworkCheckThread() : m_pimpl(std::make_unique<stPimpl>())
{
    clSpriteFontCluster& texts = m_pimpl->texts;
    Place(texts[TITLE_KEY], CENTRE_X, TITLE_Y, CENTRE);
    Place(texts[SEATS_KEY], LINES_X, SEATS_Y, MIDDLE_LEFT);
    Place(texts[SPARE_KEY], LINES_X, SPARE_Y, MIDDLE_LEFT);
    Place(texts[ERROR_KEY], LINES_X, ERROR_Y, MIDDLE_LEFT);
    Place(texts[COUNT_KEY], COUNT_X, COUNT_Y, MIDDLE_RIGHT);
    texts[TITLE_KEY].setString(TitleString);
    clNetwork* link = clNetwork::getInstance();
    const clTestModeManager* settings = clTestModeManager::getInstance();
    if (link != nullptr && settings != nullptr) {
        // The operator's id counts from 1 and the link's seats from 0, so id 1 becomes seat 0.
        link->reset(settings->m_pcb_id - 1, false, true);
    } else {
        // With the link present but no settings, only this heading is shown; the lines on the link
        // are added when the link itself is absent.
        std::string text = "**ERROR**\n";
        if (link == nullptr) {
            text +=
                "can't use network.\n"
                "please check application arg \"netuse\" option.\n"
                "or testmode \"GAME OPTIONS - TOTAL MACHINE\" number is greater 1.\n";
        }
        setError(text);
    }
    m_pimpl->remaining = NetworkCheckSeconds();
}

clSeqNetworkCheckThread::~clSeqNetworkCheckThread() = default;

// Does not end the screen or touch the countdown. A seat list already written stays as it was,
// since yield no longer refreshes it.
void clSeqNetworkCheckThread::setError(std::string text)
{
    m_pimpl->error = true;
    m_pimpl->texts[ERROR_KEY].setString(text);
}

const clSpriteFont& clSeqNetworkCheckThread::getText(int key) { return m_pimpl->texts[key]; }

float clSeqNetworkCheckThread::getRemainingTime() const { return m_pimpl->remaining; }

void clSeqNetworkCheckThread::run(void*)
{
    EnableMenuInput(true);
    FadeScreenOver(0.0f, 1.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    // Taken after the opening fade, so cabinets that came on line during it do not restart the
    // count.
    int previous = ConnectCount();
    for (;;) {
        // The time is tested before the seats, so a cabinet arriving in the very frame the time
        // runs out no longer extends it.
        m_pimpl->remaining -= FRAME_SECONDS;
        if (m_pimpl->remaining <= 0.0f) {
            break;
        }
        const int count = ConnectCount();
        if (count >= ALL_SEATS) {
            break;
        }
        // Only a rise restarts the time. Going from 3 to 2 does not, but it lowers `previous`, so
        // the return to 3 does.
        if (count > previous) {
            m_pimpl->remaining = NetworkCheckSeconds();
        }
        yield();
        // Keeps the count this pass tested, not a fresh one, so a seat that comes on line during
        // the yield still shows as a rise in the next pass.
        previous = count;
    }
    EnableMenuInput(false);
    FadeScreenOver(1.0f, 0.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
}

void clSeqNetworkCheckThread::yield()
{
    stPimpl& p = *m_pimpl;
    const clNetwork* link = clNetwork::getInstance();
    const clTestModeManager* settings = clTestModeManager::getInstance();
    // Link and settings are fetched anew each frame, so both are tested again here before they are
    // used.
    if (!p.error && link != nullptr && settings != nullptr) {
        p.texts[SEATS_KEY].setString(SeatList(*link, settings->m_pcb_id - 1));
    }
    p.texts.update();
    clFiber::yield();
}

void clSeqNetworkCheckThread::draw()
{
    stPimpl& p = *m_pimpl;
    // The cast drops the fraction: 9.98 seconds show as 9, and the last second shows as 0.
    p.texts[COUNT_KEY].setString(std::to_string(std::max(static_cast<int>(p.remaining), 0)));
    p.sprites.begin();
    p.texts.draw();
    p.sprites.end();
    p.sprites.draw();
}

clFiber* seqNetworkCheck(clFiberManager& manager) { return CreateScreen<clSeqNetworkCheckThread>(manager); }
