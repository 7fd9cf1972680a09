/*
 * Turns the rising coin and service counters of the I/O board into credits, statistics and credit
 * sounds. Each update reads the board, credits the increase since the last reading, carries out a
 * requested clear and then plays at most one sound. Coins and service credits are held apart but
 * spent as one sum. Readings use -1 for "not available", and the credit and total queries use it
 * for free play.
 */
#include "common/io/clCoin.h"

#include <algorithm>

#include "common/io/clBookKeeping.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clSoundService.h"

namespace {

constexpr int BOARD_NODE = 1;
constexpr int COIN_SLOTS = 4;
constexpr int SERVICE_CHANNELS = 4;

// The coin slot's status and the coin error it shows.
constexpr int STATUS_NORMAL = 0;
constexpr int STATUS_JAM = 1;
constexpr int STATUS_DISCONNECTED = 2;
constexpr int STATUS_BUSY = 3;
// The error shown for a disconnected slot differs from its status number; jam and busy keep
// theirs.
constexpr int ERROR_DISCONNECTED = 4;

void BookCoins(int n)
{
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->addCoinCount(n);
    }
}

void BookServices(int n)
{
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->addServiceCount(n);
    }
}

}  // namespace

struct clCoin::stPimpl {
    bool testMode = false;
    bool freePlay = false;
    bool clearRequest = false;
    // Indexed directly by COST_START and COST_CONTINUE, which is why setCost and getCost check the
    // kind first.
    int price[2] = {2, 2};
    int coin = 0;
    int service = 0;
    // The reading that increases are measured from; -1 means there has been none yet.
    int lastCoin = -1;
    int lastService = -1;
    int totalCoin = 0;
    int totalService = 0;
    int pendingSounds = 0;
    int soundGap = 0;
    bool firstUpdate = true;
    int coinError = 0;
};

clCoin* clCoin::getInstance() { return create(); }

clCoin* clCoin::create() { return teSingletonStore<clCoin>::create(); }

void clCoin::destroy() { teSingletonStore<clCoin>::destroy(); }

clCoin::clCoin() : m_pimpl(std::make_unique<stPimpl>())
{
    // Takes the counts already on the board as the starting point, so they are not credited as
    // new.
    m_pimpl->lastCoin = getDeviceCoin(0);
    m_pimpl->lastService = getDeviceService(0);
}

clCoin::~clCoin() = default;

void clCoin::setCost(COIN_COST kind, int credits)
{
    if (kind == COST_START || kind == COST_CONTINUE) {
        m_pimpl->price[kind] = credits;
    }
}

int clCoin::getCost(COIN_COST kind) const
{
    return kind == COST_START || kind == COST_CONTINUE ? m_pimpl->price[kind] : 0;
}

void clCoin::setFreePlay(bool on) { m_pimpl->freePlay = on; }
bool clCoin::isFreePlay() const { return m_pimpl->freePlay; }

int clCoin::getCoin(int, bool force) const
{
    if (m_pimpl->freePlay && !force) {
        return -1;
    }
    return m_pimpl->coin + m_pimpl->service;
}

bool clCoin::checkCoin(int, COIN_COST kind) const
{
    return m_pimpl->freePlay || m_pimpl->coin + m_pimpl->service >= getCost(kind);
}

// Pays as well as checks: a true result outside free play means that the price has been taken.
bool clCoin::enoughCoin(int player, COIN_COST kind)
{
    if (m_pimpl->freePlay) {
        return true;
    }
    if (!checkCoin(player, kind)) {
        return false;
    }
    // Service credits go first and coins cover the rest. At a price of 2 with 1 service credit and
    // 3 coins, service drops to -1, coins become 2 and service returns to 0. The check above keeps
    // coins from going negative.
    m_pimpl->service -= getCost(kind);
    if (m_pimpl->service < 0) {
        m_pimpl->coin += m_pimpl->service;
        m_pimpl->service = 0;
    }
    return true;
}

bool clCoin::addCoin(int, int n)
{
    if (m_pimpl->testMode || n == 0) {
        return true;
    }
    // A negative n takes coins away and is refused whole if it would go below zero. Above COIN_MAX
    // the surplus is dropped, yet the result is still true.
    const int sum = m_pimpl->coin + n;
    if (sum < 0) {
        return false;
    }
    m_pimpl->coin = std::min(sum, COIN_MAX);
    return true;
}

bool clCoin::addService(int, int n)
{
    if (m_pimpl->testMode || m_pimpl->freePlay || n == 0) {
        return true;
    }
    const int sum = m_pimpl->service + n;
    if (sum < 0) {
        return false;
    }
    m_pimpl->service = std::min(sum, SERVICE_MAX);
    return true;
}

// Takes effect in the next update; until then the queries still report the old credits.
void clCoin::clear() { m_pimpl->clearRequest = true; }

std::pair<int, int> clCoin::setTestMode(bool on, int)
{
    m_pimpl->testMode = on;
    if (!on) {
        m_pimpl->clearRequest = true;
    }
    if (m_pimpl->freePlay) {
        return {0, 0};
    }
    // Leaving test mode has only requested the clear, so these are still the credits held before
    // it.
    return {m_pimpl->coin, m_pimpl->service};
}

bool clCoin::getTestMode() const { return m_pimpl->testMode; }
int clCoin::getError(int) const { return m_pimpl->coinError; }

int clCoin::getTotalCoin(int, bool force) const
{
    return m_pimpl->freePlay && !force ? -1 : m_pimpl->totalCoin;
}

int clCoin::getTotalService(int) const { return m_pimpl->freePlay ? -1 : m_pimpl->totalService; }

int clCoin::getDeviceCoin(int slot)
{
    if (!clSystemJ8::sm_jamma_flag || slot < 0 || slot >= COIN_SLOTS) {
        return -1;
    }
    const j8jvio_coin& record = j8jvio[BOARD_NODE].coin[slot];
    // A disconnected slot still gives its count, while a jammed or busy one does not.
    const bool usable = record.status == STATUS_NORMAL || record.status == STATUS_DISCONNECTED;
    if (record.inc != 0 || record.dec != 0 || !usable) {
        return -1;
    }
    return record.coin;
}

int clCoin::getDeviceService(int channel)
{
    if (!clSystemJ8::sm_jamma_flag || channel < 0 || channel >= SERVICE_CHANNELS) {
        return -1;
    }
    const j8jvio_service& record = j8jvio[BOARD_NODE].service[channel];
    if (record.inc != 0 || record.dec != 0) {
        return -1;
    }
    return record.service;
}

void clCoin::update()
{
    // Runs before the clear so that credits arriving in this update are cleared too, and before
    // the sound so that a new credit can be heard at once.
    updateDevice_();
    if (m_pimpl->clearRequest) {
        const bool coinDone = m_pimpl->coin == 0 || addCoin(0, -m_pimpl->coin);
        const bool serviceDone = m_pimpl->service == 0 || addService(0, -m_pimpl->service);
        if (coinDone && serviceDone) {
            m_pimpl->clearRequest = false;
        }
    }
    playSound_();
}

void clCoin::playSound_()
{
    // When the gap runs out, the next sound may start in the same call. A gap of 3 would put
    // sounds three updates apart.
    if (m_pimpl->soundGap > 0) {
        m_pimpl->soundGap -= 1;
        if (m_pimpl->soundGap > 0) {
            return;
        }
    }
    if (m_pimpl->pendingSounds > 0) {
        if (clSoundService* sound = clSoundService::getInstance()) {
            sound->playOneshot(CREDIT_SOUND);
        }
        // The sound leaves the queue even without a sound service, so none pile up for later.
        m_pimpl->pendingSounds -= 1;
        m_pimpl->soundGap = SOUND_GAP_FRAMES;
    }
}

// The increase of one counter since it was last read, booked and sounded when
// `counted`; a counter that went down (the board was reset) gives nothing.
int clCoin::creditIncrease_(int& last, int reading, bool counted, void (*book)(int))
{
    if (last == -1) {
        last = reading;
        return 0;
    }
    // Also catches a reading of -1. A rise from 5 to 8 returns 3 and, if counted, queues three
    // sounds, or just one on the first update.
    if (reading <= last) {
        return 0;
    }
    const int increase = reading - last;
    if (counted) {
        book(increase);
        m_pimpl->pendingSounds += m_pimpl->firstUpdate ? 1 : increase;
    }
    return increase;
}

void clCoin::updateDevice_()
{
    const int coinReading = getDeviceCoin(0);
    const int serviceReading = getDeviceService(0);
    int coins = 0;
    int services = 0;
    // In test mode the increase is ignored but the last readings still move on below, so coins
    // inserted meanwhile give no credit afterwards.
    if (!m_pimpl->testMode) {
        coins = creditIncrease_(m_pimpl->lastCoin, coinReading, true, &BookCoins);
        services = creditIncrease_(m_pimpl->lastService, serviceReading, !m_pimpl->freePlay, &BookServices);
        addCoin(0, coins);
        addService(0, services);
        m_pimpl->firstUpdate = false;
    }
    // An unavailable reading must not replace the last good one. After 5, -1 and 7, the two coins
    // are credited when the 7 arrives.
    if (coinReading != -1) {
        m_pimpl->lastCoin = coinReading;
    }
    if (serviceReading != -1) {
        m_pimpl->lastService = serviceReading;
    }
    m_pimpl->totalCoin += coins;
    m_pimpl->totalService += services;
    switch (j8jvio[BOARD_NODE].coin[0].status) {
    case STATUS_NORMAL: m_pimpl->coinError = 0; break;
    case STATUS_JAM: m_pimpl->coinError = STATUS_JAM; break;
    case STATUS_BUSY: m_pimpl->coinError = STATUS_BUSY; break;
    case STATUS_DISCONNECTED: m_pimpl->coinError = ERROR_DISCONNECTED; break;
    // An unknown status keeps the error shown before.
    default: break;
    }
}
