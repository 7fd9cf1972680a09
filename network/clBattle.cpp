/*
 * Keeps what the linked cabinets of a site tell each other and steps the shared battle once a
 * frame. The receive functions run on the network thread and write the network side alone, under
 * m_recive_lock; readReciveBuffer copies that side to the game side, which the main thread then
 * reads without a lock. From the copy, update derives the server and master roles, the entry state
 * and the battle's word, in that order of dependence, then fills this cabinet's records and sends
 * them. The frame count and the rings move on last, so that all records of one frame carry one
 * count.
 */
#include "network/clBattle.h"

#include <algorithm>
#include <cstring>

#include "common/io/clTestModeManager.h"
#include "common/util/nsRand.h"
#include "network/RecordOrder.h"
#include "network/clBattleRaceLink.h"
#include "network/clBattleTransport.h"

namespace {

// A menu server record stays in force this many frames after its last arrival.
constexpr int MENU_SERVER_FRAMES = 30;
// The scenes of the join-in screens, and those of the title loop and the attract.
constexpr int SCENE_JOIN_FIRST = 6;
constexpr int SCENE_JOIN_LAST = 7;
constexpr int SCENE_ATTRACT_FIRST = 1;
constexpr int SCENE_ATTRACT_LAST = 4;
constexpr int COURSE_NUM = 5;
// Where the count's epoch and the frame counter lie in every record's header.
constexpr std::size_t EPOCH_OFFSET = 1;
constexpr std::size_t FRAME_OFFSET = 4;

// Gives a record as its own clear function leaves it. The callers build one such record and assign
// it to many places, rings included, instead of clearing each place by itself.
template <class T>
T Cleared(bool (*clearRecord)(T*))
{
    T record{};
    clearRecord(&record);
    return record;
}

// getReciveMenuData hands out a reference to this record for a number that is no seat, so it must
// live as long as the program.
const _battlemenudata DefaultMenuData{};

// The owner of the instance made by create, apart from the singleton's registration, which the
// constructor itself makes. An instance built elsewhere is therefore found by getInstance, but is
// not held here.
std::unique_ptr<clBattle>& Owned()
{
    static std::unique_ptr<clBattle> battle;
    return battle;
}

}  // namespace

clBattle* clBattle::create(bool server)
{
    std::lock_guard<std::mutex> presence(presenceLock());
    // An instance that registered itself without create also counts as existing: it is returned,
    // and nothing is put into Owned().
    if (getInstance() == nullptr) {
        Owned() = std::make_unique<clBattle>(server);
    }
    return getInstance();
}

bool clBattle::destroy()
{
    std::lock_guard<std::mutex> presence(presenceLock());
    // Tests the owner and not getInstance(), so an instance that create did not make is left alone
    // and gives false.
    if (Owned() == nullptr) {
        return false;
    }
    Owned().reset();
    return true;
}

// Both sides are allocated in the initializer list because clear() writes through m_game and
// m_net. The race link is the last member declared, so it is built after everything it may reach
// through the reference and is destroyed before it.
clBattle::clBattle(bool server)
    : m_game(std::make_unique<stGameSide>()),
      m_net(std::make_unique<stNetworkSide>()),
      m_race_link(std::make_unique<clBattleRaceLink>(*this))
{
    s_server = server;
    clear();
    if (const clTestModeManager* settings = clTestModeManager::getInstance()) {
        // The setting counts cabinets from 1 and the seats count from 0: id 3 gives seat 2. An id
        // outside 1 to 4 gives no seat, and setPCBID then leaves seat 0.
        setPCBID(settings->m_pcb_id - 1);
    }
}

// Defined here, where clBattleRaceLink is a complete type; the header only declares it, and the
// unique_ptr needs the whole type to delete it.
clBattle::~clBattle() = default;

// Takes the battle back to its start but leaves the frame count, its epoch and m_opened alone: the
// other cabinets order this one's records by that count, and the clearing must not look to them
// like a step back.
void clBattle::clear()
{
    clearBATTLEmenuServer(&m_menu_server);
    clearBATTLEmenuMaster(&m_menu_master);
    clearBATTLEmenuData(&m_menu);
    clearBATTLEserver(&m_server);
    clearBATTLEmaster(&m_master);
    clearBATTLEdata(&m_data);
    clearSides_();
    forgetLineUp_();
    m_word = {};
    m_server_packet = false;
    m_server_record = false;
    m_scene = 0;
}

// The game side is written without the lock, since the receive functions do not touch it; the lock
// is taken only for the network side. The cleared records are built before it, which keeps the
// network thread's wait short.
void clBattle::clearSides_()
{
    const _battlemenuserver menuServer = Cleared(clearBATTLEmenuServer);
    const _battlemenumaster menuMaster = Cleared(clearBATTLEmenuMaster);
    const _battleserver server = Cleared(clearBATTLEserver);
    const _battlemaster master = Cleared(clearBATTLEmaster);
    const _battledata data = Cleared(clearBATTLEdata);
    stGameSide& game = *m_game;
    game.menuServer = menuServer;
    game.menuMaster = menuMaster;
    std::fill(std::begin(game.menu), std::end(game.menu), DefaultMenuData);
    game.lostSeats = 0;
    game.server.reset(server);
    game.master.reset(master);
    for (teBattleRing<_battledata>& ring : game.data) {
        ring.reset(data);
    }
    std::lock_guard<std::mutex> lock(m_recive_lock);
    stNetworkSide& net = *m_net;
    std::fill(std::begin(net.menuServer), std::end(net.menuServer), menuServer);
    std::fill(std::begin(net.menuServerTimer), std::end(net.menuServerTimer), 0);
    net.menuMaster = menuMaster;
    std::fill(std::begin(net.menu), std::end(net.menu), DefaultMenuData);
    net.server.reset(server);
    net.serverReceived = false;
    net.master.reset(master);
    for (teBattleRing<_battledata>& ring : net.data) {
        ring.reset(data);
    }
    std::fill(std::begin(net.dataReceived), std::end(net.dataReceived), false);
    std::fill(std::begin(net.order), std::end(net.order), stSeatOrders{});
    std::fill(std::begin(net.menuAtLineUp), std::end(net.menuAtLineUp), nsRecordOrder::clSeatOrder{});
    // Until the next copy works out the real senders, every seat passes, the same as the member's
    // initial value.
    std::fill(std::begin(net.masterSender), std::end(net.masterSender), true);
    std::fill(std::begin(net.heardNumber), std::end(net.heardNumber), 0);
    net.lostSeats = 0;
}

// Clears only records this cabinet writes itself. What it received stays, and so does its own menu
// server record.
void clBattle::clearServer()
{
    clearBATTLEserver(&m_server);
    clearBATTLEmaster(&m_master);
    clearBATTLEdata(&m_data);
    clearBATTLEmenuMaster(&m_menu_master);
    clearBATTLEmenuData(&m_menu);
}

void clBattle::clearMaster()
{
    const _battlemaster master = Cleared(clearBATTLEmaster);
    clearBATTLEmaster(&m_master);
    clearBATTLEmenuMaster(&m_menu_master);
    clearBATTLEmenuMaster(&m_game->menuMaster);
    m_game->master.reset(master);
    std::lock_guard<std::mutex> lock(m_recive_lock);
    m_net->master.reset(master);
}

void clBattle::clearFrame(uint32_t frame)
{
    {
        std::lock_guard<std::mutex> lock(m_recive_lock);
        m_net->master.resetIndices();
        // The game ring's indices go back together with the network ring's, in one locked step, so
        // that no record can arrive between the two and leave them apart.
        m_game->master.resetIndices();
    }
    m_frame = frame;
    if (m_epoch_sent) {
        // The epoch wraps from 255 to 0, and IsLate still tells the order by its 8-bit difference:
        // with 0 held, a record of epoch 255 differs by 1 and is late; with 255 held, one of epoch
        // 0 differs by 255 and is taken.
        m_epoch = static_cast<uint8_t>(m_epoch + 1);
        m_epoch_sent = false;
    }
}

void clBattle::readNewest()
{
    // One generic lambda serves both sides, whose rings have the same names; only the network
    // side's pass needs the lock. The server ring is not moved.
    const auto newest = [](auto& side) {
        for (teBattleRing<_battledata>& ring : side.data) {
            ring.readNewest();
        }
        side.master.readNewest();
    };
    newest(*m_game);
    std::lock_guard<std::mutex> lock(m_recive_lock);
    newest(*m_net);
}

// The word is not cleared here: it stays as leave() set it and goes on being sent with the menu
// record, so the others can still read how this battle ended.
void clBattle::clearBattle()
{
    leave();
    m_menu.setEntryState(0);
    m_menu.setPlayFlag(false);
    m_master.flags &= static_cast<uint8_t>(~(MEMBER_LOST | RACE_OVER));
    forgetLineUp_();
}

// This cabinet's own seat becomes an outsider too, and while all four are, sendMember finds nobody
// to send to. setEntry calls this before it marks the new members, so nothing of the line-up
// before carries over.
void clBattle::forgetLineUp_()
{
    std::fill(std::begin(m_member), std::end(m_member), false);
    std::fill(std::begin(m_gone), std::end(m_gone), false);
    std::fill(std::begin(m_gone_streak), std::end(m_gone_streak), clRecordStreak{});
    std::fill(std::begin(m_outsider), std::end(m_outsider), true);
}

void clBattle::setPCBID(int seat)
{
    if (isSeat_(seat)) {
        m_seat = seat;
    }
}

int clBattle::update()
{
    const clBattleTransport* link = clBattleTransport::getInstance();
    if (link == nullptr) {
        return 0;
    }
    // The copy comes before every early return below, so what arrived is also taken over in test
    // mode and during an address conflict.
    readReciveBuffer();
    if (m_test_mode) {
        sendTestMode_();
        return 0;
    }
    if (link->getErrorID() != 0) {
        return 0;
    }
    followJoinRequests_();
    // The order of these steps matters. The word is stepped before updateMaster_, which asks
    // battleMaster_ who leads; updateEntryState_ needs the master bit that updateMaster_ writes;
    // and the server's and master's records are filled only once both roles are settled.
    updateServer_();
    updateWord_();
    updateMaster_();
    updateEntryState_();
    forgetLostSeats_();
    if (s_server) {
        fillServerRecords_();
    }
    if (isMaster()) {
        updateEntryTimer_();
    }
    m_data.setSeat(m_seat);
    m_menu.setSeat(m_seat);
    // The word goes into the menu record after every step that can change it and just before the
    // record is sent.
    writeWord_();
    sendRecords_();
    advanceRings_();
    return 1;
}

void clBattle::sendTestMode_()
{
    // Runs on every frame of the test mode, so whatever readReciveBuffer has just copied is thrown
    // away again. The seat is written afterwards because clear() also put the two records sent
    // here back to their defaults.
    clear();
    m_data.setSeat(m_seat);
    m_menu.setSeat(m_seat);
    sendAll(reinterpret_cast<char*>(&m_menu), MENU_SIZE);
    sendAll(reinterpret_cast<char*>(&m_data), DATA_SIZE);
}

void clBattle::updateServer_()
{
    const int server = lowestCounted_();
    if (server == m_seat) {
        s_server = true;
        // The server goes on from the merged record it received, so a cabinet that takes over the
        // role starts from what the last server said. fillServerRecords_ then writes the groups
        // anew.
        m_menu_server = m_game->menuServer;
        m_menu_server.setSeat(m_seat);
    } else if (server >= 0) {
        // With no seat counted at all, lowestCounted_ gives -1 and the role stays as it was.
        s_server = false;
    }
}

int clBattle::lowestCounted_() const
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (isCounted(seat)) {
            return seat;
        }
    }
    return -1;
}

void clBattle::followJoinRequests_()
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (seat == m_seat || !isConnect(seat)) {
            // A seat that drops out loses its streak, so requests from before the cut do not add
            // up with those after it. This cabinet's own seat never counts as asking.
            m_join_request[seat].reset();
            m_asks_to_join[seat] = false;
            continue;
        }
        const _battlemenudata& record = m_game->menu[seat];
        const int scene = record.getScene();
        const bool asks = record.isEntryRequest() && scene >= SCENE_JOIN_FIRST && scene <= SCENE_JOIN_LAST;
        // The record's frame count goes in with the answer because the same record is read again
        // on frames when nothing new arrived, and only fresh records may lengthen the streak.
        m_asks_to_join[seat] = m_join_request[seat].weigh(record.frame, asks);
    }
}

bool clBattle::isAskingToJoin(int seat) const { return isSeat_(seat) && m_asks_to_join[seat]; }

// Another entry, or the word of another battle that lines up or races: entry states
// are few, and a line-up fixed without this cabinet may take the same one.
bool clBattle::isInOtherLineUp_(const _battlemenudata& record) const
{
    const int state = record.getEntryState();
    // A number of 0 on either side names no battle and proves nothing. With this cabinet's word at
    // 5, an open record numbered 9 is another battle's, while one numbered 0 is not judged by its
    // number.
    const bool otherBattle = record.isBattleOpen() && m_word.number != 0 && record.getBattleNumber() != 0 &&
                             record.getBattleNumber() != m_word.number;
    return (state >= FIRST_ENTRY_STATE && state != m_menu.getEntryState()) || otherBattle;
}

bool clBattle::leavesThisOut(const _battlemenudata& record) const
{
    // A record whose line-up is empty says nothing about who takes part, so only one that names
    // some seats can leave this cabinet out.
    return record.getEntryState() == m_menu.getEntryState() && record.getLineUp() != 0 && !record.holdsInLineUp(m_seat);
}

bool clBattle::IsOutOfBattle(const _battlemenudata& record)
{
    const int scene = record.getScene();
    const bool joining = scene >= SCENE_JOIN_FIRST && scene <= SCENE_JOIN_READY;
    // Scene 24 is out whatever the entry state. Otherwise scene 12 with entry state 0 is out and
    // with state 2 is not, while scene 8 with state 0 is still joining.
    return scene == SCENE_CALLED_OFF || (!joining && record.getEntryState() < FIRST_ENTRY_STATE);
}

void clBattle::updateMaster_()
{
    const bool master = battleMaster_() == m_seat;
    // A follower keeps copying the master's records, so that it can take over at any
    // frame; a new master starts from the newest master record it holds, not the one its
    // frame reads: a cabinet slower than the master reads them up to a ring behind, and
    // what the master last decided (a race's end and ranks) must not go with it.
    if (!master) {
        m_menu_master = m_game->menuMaster;
        m_master = m_game->master.current();
    } else if (!m_menu.isMaster()) {
        // The menu record's master bit still holds the last frame's role here, which is how a new
        // master is told from one already in office. Setting the bit before this test would skip
        // the takeover.
        m_menu_master = m_game->menuMaster;
        m_master = m_game->master.at(m_game->master.getWrite() - 1);
    }
    m_menu.setMaster(master);
}

// The master sends the member-lost bit with the battle it called off; a member takes the
// entry state of its group's master, so that one entry names the battle on every cabinet.
void clBattle::updateEntryState_()
{
    if (isMaster()) {
        const bool lost = isLinedUp() && m_word.stage == _battlemenudata::BATTLE_CALLED_OFF;
        m_master.flags = static_cast<uint8_t>(lost ? m_master.flags | MEMBER_LOST : m_master.flags & ~MEMBER_LOST);
        return;
    }
    // A cabinet that has not entered takes no entry from others; only one already in a line-up
    // follows its master's state.
    if (m_menu.getEntryState() < FIRST_ENTRY_STATE) {
        return;
    }
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const _battlemenudata& record = m_game->menu[seat];
        if (!m_outsider[seat] && isOwnGroup_(seat) && record.isMaster()) {
            // The first master found in seat order ends the search, even if its own entry state is
            // already below 2; this cabinet then keeps the state it has.
            if (record.getEntryState() >= FIRST_ENTRY_STATE) {
                m_menu.setEntryState(record.getEntryState());
            }
            return;
        }
    }
}

void clBattle::forgetLostSeats_()
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (isConnect(seat)) {
            continue;
        }
        m_outsider[seat] = true;
        // Only the game side's record is cleared. The network side keeps the seat's last one, so
        // every copy brings it back and it is cleared again here for as long as the seat stays
        // lost.
        clearBATTLEmenuData(&m_game->menu[seat]);
        if (s_server) {
            m_menu_server.group[seat] = 0;
        }
        std::lock_guard<std::mutex> lock(m_recive_lock);
        // Whatever stamp the seat's next record carries, it is taken as the first one heard.
        m_net->order[seat] = stSeatOrders{};
    }
}

void clBattle::fillServerRecords_()
{
    // Only the low four bits are rebuilt each frame, and the upper four are kept. Seats 0 and 2 on
    // a join-in screen give 0x05 in the low half.
    m_server.joins &= 0xf0;
    int attract = -1;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const _battlemenudata& menu = m_game->menu[seat];
        // An entry request goes before the entry state: a connected seat that asks while its state
        // is 3 is shown as group 1, not 3.
        const int group = !isConnect(seat) ? -1 : menu.isEntryRequest() ? 1 : menu.getEntryState();
        m_menu_server.group[seat] = static_cast<int8_t>(group);
        const int scene = menu.getScene();
        if (isConnect(seat) && scene >= SCENE_JOIN_FIRST && scene <= SCENE_JOIN_LAST) {
            m_server.joins |= static_cast<uint8_t>(1 << seat);
        }
        // The lowest seat on a title or attract scene decides; when none shows one, the value sent
        // before stays.
        if (attract < 0 && scene >= SCENE_ATTRACT_FIRST && scene <= SCENE_ATTRACT_LAST) {
            attract = menu.attract;
        }
    }
    const clTestModeManager* settings = clTestModeManager::getInstance();
    // The lap count is sent as a code of three bits counted from 3: a setting of 3 gives 0 and one
    // of 5 gives 2.
    m_menu_server.setLapCode(settings != nullptr ? (settings->m_lap - 3) & 7 : 0);
    if (attract >= 0) {
        m_menu_server.setAttract(attract);
    }
    m_menu_server.setSeat(m_seat);
}

// Counts down in the master's own record, which followers copy in updateMaster_, so a new master
// goes on from the time left. One step is a sixtieth of a second, so 15 seconds last about 900
// frames. A seat on the continue scene with an entry and no request holds the timer at its start,
// as does the absence of any request.
void clBattle::updateEntryTimer_()
{
    bool request = false;
    bool restart = false;
    for (const _battlemenudata& menu : m_game->menu) {
        request = request || menu.isEntryRequest();
        restart = restart || (!menu.isEntryRequest() && menu.getEntryState() >= 2 && menu.getScene() == SCENE_CONTINUE);
    }
    m_menu_master.timer = request && !restart ? m_menu_master.timer - ENTRY_STEP : ENTRY_TIME;
}

void clBattle::sendRecords_()
{
    if (s_server) {
        sendAll(reinterpret_cast<char*>(&m_menu_server), MENU_SERVER_SIZE);
        sendAll(reinterpret_cast<char*>(&m_server), SERVER_SIZE);
    }
    if (isMaster()) {
        // The record may have been copied from the master before, with that master's seat in it,
        // so the seat is written again before each send.
        m_menu_master.setSeat(m_seat);
        m_master.setSeat(m_seat);
        sendMember(reinterpret_cast<char*>(&m_menu_master), MENU_MASTER_SIZE);
        sendMember(reinterpret_cast<char*>(&m_master), MASTER_SIZE);
    }
    sendAll(reinterpret_cast<char*>(&m_menu), MENU_SIZE);
    sendAll(reinterpret_cast<char*>(&m_data), DATA_SIZE);
}

void clBattle::advanceRings_()
{
    const auto advance = [](auto& side) {
        for (teBattleRing<_battledata>& ring : side.data) {
            ring.advanceRead();
        }
        side.server.advanceRead();
        side.master.advanceRead();
    };
    advance(*m_game);
    // Counted only after the frame's records went out, so all of them share one count and a
    // receiver can compare stamps across kinds, as reciveBATTLEmaster does.
    m_frame += 1;
    std::lock_guard<std::mutex> lock(m_recive_lock);
    advance(*m_net);
}

void clBattle::readReciveBuffer()
{
    // One lock spans the whole copy, so the records of a frame belong together and none can arrive
    // halfway through.
    std::lock_guard<std::mutex> lock(m_recive_lock);
    stGameSide& game = *m_game;
    stNetworkSide& net = *m_net;
    // Has to be asked before takeChanges below brings the game side's ring up to the network
    // side's.
    m_server_packet = net.server.current().frame != game.server.current().frame;
    // Stays set from copy to copy once a server record was heard, unlike m_server_packet, which is
    // worked out anew each time.
    m_server_record = m_server_record || net.serverReceived;
    mergeMenuServer_();
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        // isSender reads this snapshot on the network thread, so that it needs none of the main
        // thread's membership state. It follows mergeMenuServer_ because isField_ may ask for the
        // groups just merged. m_member still holds seats that left, so their last master records
        // are taken too.
        net.masterSender[seat] = isField_(seat) || m_member[seat];
    }
    game.menuMaster = net.menuMaster;
    game.lostSeats = net.lostSeats;
    // The losses are handed over once: a seat lost and heard again between two copies is
    // unconnected for this frame only.
    net.lostSeats = 0;
    std::copy(std::begin(net.menu), std::end(net.menu), std::begin(game.menu));
    game.server.takeChanges(net.server);
    game.master.takeChanges(net.master);
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        game.data[seat].takeChanges(net.data[seat]);
    }
    // What was waiting has been copied, so the next data record must be a new ring entry and not
    // replace one the game side already holds.
    std::fill(std::begin(net.dataReceived), std::end(net.dataReceived), false);
}

// Called with m_recive_lock held. The lowest seat with a record still in force sets the groups,
// and later seats fill only places that are 0 or below: {1, 0, -1, 0} followed by {2, 2, 1, 0}
// gives {1, 2, 1, 0}. With no record in force the merged one stays as it was.
void clBattle::mergeMenuServer_()
{
    _battlemenuserver& merged = m_game->menuServer;
    bool first = true;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (m_net->menuServerTimer[seat] == 0) {
            continue;
        }
        m_net->menuServerTimer[seat] -= 1;
        const _battlemenuserver& heard = m_net->menuServer[seat];
        for (int group = 0; group < SEAT_NUM; ++group) {
            if (first || merged.group[group] <= 0) {
                merged.group[group] = heard.group[group];
            }
        }
        if (first) {
            // Only the low 16 bits come from the record; the merged record keeps its own upper
            // half.
            merged.word = (merged.word & 0xffff0000u) | (heard.word & 0xffffu);
            first = false;
        }
        merged.timer = std::max(merged.timer, heard.timer);
    }
}

bool clBattle::isSender(int seat, uint8_t id) const
{
    switch (id) {
    case _battleserver::ID:
    case _battlemenuserver::ID:
        return isSeat_(seat) && lowestCounted_() == seat;
    case nsBattleRecord::MASTER_ID:
    case _battlemenumaster::ID: {
        if (!isSeat_(seat) || !isCounted(seat)) {
            return false;
        }
        // The server's answer above comes from the link as it is now, but this one is as of the
        // last copy, since field and membership change on the main thread without this lock.
        std::lock_guard<std::mutex> lock(m_recive_lock);
        return m_net->masterSender[seat];
    }
    default:
        return true;
    }
}

bool clBattle::isExpectedSender(int seat, uint8_t id) const
{
    if (!isSeat_(seat) || (id != nsBattleRecord::MASTER_ID && id != _battlemenumaster::ID)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_recive_lock);
    // Reads the menu record on the network side, so one that arrived a moment ago already counts
    // before the next copy.
    const _battlemenudata& menu = m_net->menu[seat];
    return menu.isBattleOpen() && menu.holdsInLineUp(m_seat);
}

bool clBattle::reciveBATTLEserver(const _battleserver& record)
{
    std::lock_guard<std::mutex> lock(m_recive_lock);
    m_net->server.first() = record;
    m_net->serverReceived = true;
    return true;
}

bool clBattle::reciveBATTLEmaster(const _battlemaster& record)
{
    const int seat = record.getSeat();
    if (!isSeat_(seat) || !nsBattleLimits::IsPlausible(record, nsBattleLimits::WORLD_BOX)) {
        return false;
    }
    // A master's newest record goes after every waiting one (a master handed over goes on
    // from where the last left); one older than the newest its master sent goes before the
    // first of its master's waiting that is newer, and none waiting, it is dropped: it is
    // read in its turn, and never stands as the newest (a race-over behind it).
    const nsRecordOrder::stStamp stamp = nsRecordOrder::StampOf(&record);
    std::lock_guard<std::mutex> lock(m_recive_lock);
    // All of a sender's records are stamped from one count, so a menu record's stamp can date a
    // master record. With the mark at epoch 3, frame 500, a record of epoch 2 or of frame 499 is
    // dropped, and one of frame 501 goes on. True is returned because a dropped record is not a
    // refused one.
    if (m_net->menuAtLineUp[seat].isBefore(stamp)) {
        return true;
    }
    if (m_net->order[seat].master.take(stamp)) {
        m_net->master.push(record);
    } else {
        // With records 10 and 12 of this master waiting, a late 11 goes in before 12. Entries of
        // other seats are passed over, since their counts cannot be compared with this one.
        m_net->master.insertBefore(record, [&](const _battlemaster& waiting) {
            return waiting.getSeat() == seat && nsRecordOrder::IsLate(nsRecordOrder::StampOf(&waiting), stamp);
        });
    }
    return true;
}

bool clBattle::reciveBATTLEdata(const _battledata& record)
{
    const int seat = record.getSeat();
    if (!isSeat_(seat) || !nsBattleRecord::IsPlausible(record, nsBattleLimits::WORLD_BOX)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_recive_lock);
    stNetworkSide& net = *m_net;
    if (!net.order[seat].data.take(nsRecordOrder::StampOf(&record))) {
        return true;
    }
    // One record a seat between copies: a newer one replaces the one waiting.
    if (net.dataReceived[seat]) {
        // If frames 7 and 8 arrive between two copies, 8 takes the place of 7, so the ring grows
        // by at most one entry a copy and does not run ahead when records arrive in a bunch.
        net.data[seat].dropNewest();
    }
    net.data[seat].push(record);
    net.dataReceived[seat] = true;
    return true;
}

bool clBattle::reciveBATTLEmenuServer(const _battlemenuserver& record)
{
    const int seat = record.getSeat();
    if (!isSeat_(seat) || !nsBattleRecord::IsPlausible(record)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_recive_lock);
    if (!m_net->order[seat].menuServer.take(nsRecordOrder::StampOf(&record))) {
        return true;
    }
    m_net->menuServer[seat] = record;
    // Reached only by a record that was taken, so a late one does not keep the seat's old record
    // in force any longer.
    m_net->menuServerTimer[seat] = MENU_SERVER_FRAMES;
    return true;
}

bool clBattle::reciveBATTLEmenuMaster(const _battlemenumaster& record)
{
    const int seat = record.getSeat();
    if (!isSeat_(seat) || !nsBattleRecord::IsPlausible(record)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_recive_lock);
    if (m_net->order[seat].menuMaster.take(nsRecordOrder::StampOf(&record))) {
        // All seats share this one slot while the order is kept for each seat, so between two
        // seats the last to arrive stands.
        m_net->menuMaster = record;
    }
    return true;
}

bool clBattle::reciveBATTLEmenuData(const _battlemenudata& record)
{
    if (!nsBattleRecord::IsPlausible(record)) {
        return false;
    }
    const int seat = record.getSeat();
    std::lock_guard<std::mutex> lock(m_recive_lock);
    if (!m_net->order[seat].menu.take(nsRecordOrder::StampOf(&record))) {
        return true;
    }
    m_net->menu[seat] = record;
    // A record without a number leaves the last one remembered, so nextNumber_ can still avoid it
    // after the seat has stopped naming a battle.
    if (record.getBattleNumber() != 0) {
        m_net->heardNumber[seat] = record.getBattleNumber();
    }
    return true;
}

// Sealing writes into the caller's buffer, so the record passed in carries this send's stamp
// afterwards.
void clBattle::send(int seat, char* record, unsigned short length)
{
    seal_(record, length);
    pass_(seat, record, length);
}

// A record that goes to several seats is the same bytes for each: it is sealed once.
void clBattle::sendAll(char* record, unsigned short length)
{
    seal_(record, length);
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        pass_(seat, record, length);
    }
}

void clBattle::sendMember(char* record, unsigned short length)
{
    int members = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        members |= isField_(seat) && !m_outsider[seat] ? 1 << seat : 0;
    }
    // Returns before sealing: seal_ would mark the epoch as used, and the next clearFrame would
    // step it though nothing had gone out.
    if (members == 0) {
        return;
    }
    seal_(record, length);
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if ((members >> seat & 1) != 0) {
            pass_(seat, record, length);
        }
    }
}

// The epoch and the frame count are in place before nsBattleRecord::Seal runs, so that it works on
// the record's final bytes. Whoever changes a record after this has to seal it again.
void clBattle::seal_(char* record, unsigned short length)
{
    record[EPOCH_OFFSET] = static_cast<char>(m_epoch);
    m_epoch_sent = true;
    std::memcpy(record + FRAME_OFFSET, &m_frame, sizeof(m_frame));
    nsBattleRecord::Seal(record, length);
}

void clBattle::pass_(int seat, const char* record, unsigned short length)
{
    if (clBattleTransport* link = clBattleTransport::getInstance()) {
        link->send(seat, record, length);
    }
}

bool clBattle::isCounted(int seat) const
{
    const clBattleTransport* link = clBattleTransport::getInstance();
    return link != nullptr && isSeat_(seat) && link->isConnect(seat);
}

// The link is asked at the moment of the call, while the lost seats are fixed for the frame, so a
// seat can drop out between two calls of one frame.
bool clBattle::isConnect(int seat) const { return isCounted(seat) && nsBitField::Get(m_game->lostSeats, seat, 1) == 0; }

void clBattle::loseSeat(int seat)
{
    if (!isSeat_(seat)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_recive_lock);
    stNetworkSide& net = *m_net;
    net.order[seat] = stSeatOrders{};
    net.menuServerTimer[seat] = 0;
    nsBitField::Set(net.lostSeats, seat, 1, 1);
}

// Equal groups are enough, the idle group 0 included: with groups {1, 1, 0, 2}, seat 0 shares its
// group with seat 1 alone, and in {0, 0, 0, 2} with seats 1 and 2. The seat must be 0 to 3, as it
// is not checked here.
bool clBattle::isOwnGroup_(int seat) const
{
    return m_game->menuServer.group[seat] == m_game->menuServer.group[m_seat];
}

bool clBattle::isLinedUp() const { return m_menu.getEntryState() >= FIRST_ENTRY_STATE; }


bool clBattle::isField_(int seat) const
{
    if (isLinedUp()) {
        return seat == m_seat || isMember(seat);
    }
    return isOwnGroup_(seat);
}

int clBattle::getMasterID() const
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (!m_outsider[seat] && isField_(seat) && m_game->menu[seat].isMaster()) {
            return seat;
        }
    }
    return m_seat;
}

int clBattle::getFieldMember() const
{
    int members = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        members += isField_(seat) ? 1 : 0;
    }
    return members;
}

bool clBattle::isFieldMember(int seat) const { return isSeat_(seat) && isField_(seat); }

bool clBattle::isMember(int seat) const { return isSeat_(seat) && m_member[seat] && (m_word.seats >> seat & 1) != 0; }

// m_member is the line-up as it was fixed and the word's seats are those still in it. With members
// 0, 1 and 2 and seat bits 0x03, seats 0 and 1 are members, seat 2 has left, and seat 3 is
// neither.
bool clBattle::hasLeft(int seat) const { return isSeat_(seat) && m_member[seat] && (m_word.seats >> seat & 1) == 0; }

void clBattle::setMember_(int seat, bool on)
{
    m_member[seat] = on;
    nsBitField::Set(m_word.seats, seat, 1, on ? 1 : 0);
    // Only the first call on a word without a battle opens it and draws a number; later calls add
    // or remove seats under the same number.
    if (m_word.stage == _battlemenudata::BATTLE_NONE) {
        m_word.stage = _battlemenudata::BATTLE_LINING_UP;
        m_word.number = nextNumber_();
    }
}

// Clears the word's bit alone. The seat stays in m_member, which is what makes hasLeft true;
// setMember_ with false clears both, and the seat then never was in the line-up.
void clBattle::setLeft_(int seat) { nsBitField::Set(m_word.seats, seat, 1, 0); }

int clBattle::getBattleMember() const
{
    int members = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        members += isMember(seat) ? 1 : 0;
    }
    return members;
}

int clBattle::getBattlePlayer() const
{
    int players = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        // A seat that shows the play flag and is in group 1 as well counts once.
        if (isConnect(seat) && (m_game->menu[seat].isPlayFlag() || getGroup(seat) == 1)) {
            players += 1;
        }
    }
    return players;
}

int clBattle::entryNum() const
{
    int entries = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        entries += isConnect(seat) && getGroup(seat) == 1 ? 1 : 0;
    }
    return entries;
}

int clBattle::getSceneCount(int scene, bool sameGroup) const
{
    int count = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (isConnect(seat) && m_game->menu[seat].getScene() == scene && (!sameGroup || isField_(seat))) {
            count += 1;
        }
    }
    return count;
}

bool clBattle::isFieldAt(int first, int last) const
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const int scene = m_game->menu[seat].getScene();
        // A field seat that is not connected makes the whole answer false, where getSceneCount
        // would merely leave it out of the count.
        if (isField_(seat) && (!isConnect(seat) || scene < first || scene > last)) {
            return false;
        }
    }
    return true;
}

int clBattle::getGroup(int seat) const { return isSeat_(seat) ? m_game->menuServer.group[seat] : 0; }

bool clBattle::isOutsider(int seat) const { return !isSeat_(seat) || m_outsider[seat]; }

void clBattle::setScene(int scene)
{
    m_scene = scene;
    m_menu.setScene(scene);
}

void clBattle::entry(int)
{
    bool grouped = false;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        grouped = grouped || getGroup(seat) != 0;
    }
    m_menu.setEntryRequest(!grouped);
}

void clBattle::setEntry(int number)
{
    // A line-up already fixed is not replaced; the entry state has to be cleared first.
    if (isLinedUp()) {
        return;
    }
    // Entry number 0 gives state 2, the lowest that counts as lined up. The state is read back
    // from the record below, so the groups are compared with what the other cabinets will see.
    m_menu.setEntryState(number + FIRST_ENTRY_STATE);
    m_master.flags &= static_cast<uint8_t>(~(MEMBER_LOST | RACE_OVER));
    forgetLineUp_();
    const int state = m_menu.getEntryState();
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const int group = getGroup(seat);
        // Both those still asking and those already entered join: for state 2, groups {1, 2, 0, 3}
        // make seats 0 and 1 members.
        const bool joins = isConnect(seat) && (group == 1 || group == state);
        m_member[seat] = joins;
        m_outsider[seat] = !joins;
    }
    // This cabinet is in its own battle whatever group the server's last record gave it
    // (one that stood still as it gathered may hold a stale one): it hears its own master
    // records, the course among them.
    m_outsider[m_seat] = false;
    // Master records of an earlier battle say nothing of this one, those still on the
    // way included.
    const _battlemaster master = Cleared(clearBATTLEmaster);
    // Both sides are emptied, so the next copy cannot bring an old master record back to the game
    // side.
    m_game->master.reset(master);
    {
        std::lock_guard<std::mutex> lock(m_recive_lock);
        m_net->master.reset(master);
        for (int seat = 0; seat < SEAT_NUM; ++seat) {
            // The marks are taken under the same lock as the reset, so no master record can slip
            // in between the emptied ring and the marks that sort out earlier ones.
            m_net->menuAtLineUp[seat] = m_net->order[seat].menu;
        }
    }
    // Comes last because the word is opened on the members marked above.
    openWord_();
}

void clBattle::cancelEntry()
{
    leave();
    m_menu.setEntryState(0);
    m_menu.setEntryRequest(false);
}

// Unlike cancelEntry this leaves the entry request as it is. In both, m_member outlasts the entry
// state, so the seats of the battle just left may still deliver their last master records.
void clBattle::cancelContinue()
{
    leave();
    m_menu.setEntryState(0);
}

void clBattle::selectCourse()
{
    // The seats are fixed on battleMaster_'s present answer, while isMaster below reads the bit
    // updateMaster_ last wrote; the two can differ until the next update.
    if (isOpen_() && battleMaster_() == m_seat) {
        m_word.stage = _battlemenudata::BATTLE_SEATS_FIXED;
    }
    if (!isMaster()) {
        return;
    }
    int votes[COURSE_NUM] = {};
    bool rubberBand = false;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (!isMember(seat)) {
            continue;
        }
        const _battlemenudata& menu = m_game->menu[seat];
        // A course number of 5 or more is no vote, and the test also keeps the index inside the
        // array.
        if (menu.getCourse() < COURSE_NUM) {
            votes[menu.getCourse()] += 1;
        }
        rubberBand = rubberBand || menu.isRubberBand();
    }
    // Votes of {2, 0, 2, 1, 0} leave courses 2 and 0 to choose from. Without a single valid vote
    // the highest count is 0, so all five courses are candidates and the list is never empty.
    const int most = *std::max_element(std::begin(votes), std::end(votes));
    int candidates[COURSE_NUM] = {};
    int count = 0;
    for (int course = COURSE_NUM - 1; course >= 0; --course) {
        if (votes[course] == most) {
            candidates[count++] = course;
        }
    }
    m_menu_master.setCourse(candidates[nsRand::Generate(0, static_cast<uint32_t>(count))]);
    m_menu_master.setLapCode(m_game->menuServer.getLapCode());
    // One member asking for it turns it on for the whole battle.
    m_menu_master.setRubberBand(rubberBand);
}

const _battlemenudata& clBattle::getReciveMenuData(int seat) const
{
    return isSeat_(seat) ? m_game->menu[seat] : DefaultMenuData;
}

const teBattleRing<_battledata>& clBattle::getDataRing(int seat) const
{
    // A number that is no seat still gets a valid ring, seat 0's, so a caller that must tell the
    // two apart has to check the seat itself.
    return m_game->data[isSeat_(seat) ? seat : 0];
}
