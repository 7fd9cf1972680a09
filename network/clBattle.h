#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "common/system/teSingleton.h"
#include "network/BattleRecords.h"
#include "network/clLinkBattle.h"
#include "network/RecordOrder.h"
#include "network/clRecordStreak.h"
#include "network/teBattleRing.h"

class clBattleRaceLink;

// The linked battle state that the cabinets of one site share. Every cabinet keeps its
// own six battle records, fills some of them each frame and sends them through the link,
// and keeps what the other cabinets sent, copied once a frame from the network thread's
// side to the game's side. From the same records every cabinet derives the same picture
// of the site: the server (the lowest connected seat, which collects every cabinet's
// menu state), the groups that play one battle each, each group's master (the lowest
// seat of the group still present: it runs the entry timer, votes the course and sends
// the race-wide master record), the scene each cabinet shows and who has entered or
// won. Two cabinets that derived different roles from the same records would race
// different races.
//
// The battle's field is this cabinet's group until its line-up is fixed: from
// `setEntry`, which chooses the members, until its entry state is cleared again
// (`cancelEntry`, `cancelContinue`, `clearBattle`, a join-in that gathers again), the
// field is only the battle's seats, whatever group they show: a seat's group is what its
// own menu record says, so any address can claim a running battle's group, and it then
// changes nothing of that battle: no place on the grid, no share in the waits, the
// master choice or the master's sends, and its master records are not taken.
//
// Who takes part in a battle and whether it goes on has one voice: the battle's master
// (the lowest of its seats that the link counts and that has not gone) decides it and
// sends it in every menu record, as the battle's word (its number, seats, stage and, at
// its race's end, ranks); every other cabinet follows its master's word whatever it read
// itself, and sends what it follows. The master drops a member whose own records show it
// gone while the battle still lines up; once the master fixed the seats its races are
// built with (`selectCourse`), a member that goes, or one the link loses at any time, is
// a member lost and the battle is called off. Fewer than two seats are never raced. The
// race's end and ranks are the master's too (its race-over bit). A race over or a call-off
// that any member of the battle sends is taken by every other: a master lost as it ended
// its race leaves that end with the member that heard it, and a cabinet the others
// dropped (its process stood still past the loss) learns from them, once back, how its
// battle ended. A cabinet keeps sending its last battle's word after it left it, until it
// fixes the next line-up, so that a member still riding that race, however slow, reads
// its end from the master that went on to its play. So a battle's number (its master's
// seat and a count) never names a battle whose word a cabinet may still send: the
// master takes a count that no seat's last word carries, nor its own last, whatever it
// opened before and though it was switched off and on; and a cabinet takes a number
// from another's word only while that word shows a battle open for its line-up.
//
// It exists while the program runs with the link (`create`, `destroy`); every user tests
// getInstance() for null and skips its link steps without it. The screens and the race
// read the game side without locks: it changes only inside `update`, on the main thread.
// While it exists it answers the race's questions about the link (`clRaceLink`).
class clBattle : public clLinkBattle {
public:
    static constexpr int SEAT_NUM = 4;
    // The scene of the continue screens and of a battle race's end.
    static constexpr int SCENE_CONTINUE = 20;
    // The entry timer's start and its step a frame, in seconds.
    static constexpr float ENTRY_TIME = 15.0f;
    static constexpr float ENTRY_STEP = 0.016666668f;
    // Sizes of the records on the wire.
    static constexpr unsigned short MENU_SERVER_SIZE = sizeof(_battlemenuserver);
    static constexpr unsigned short MENU_MASTER_SIZE = sizeof(_battlemenumaster);
    static constexpr unsigned short MENU_SIZE = sizeof(_battlemenudata);
    static constexpr unsigned short SERVER_SIZE = sizeof(_battleserver);
    static constexpr unsigned short MASTER_SIZE = sizeof(_battlemaster);
    static constexpr unsigned short DATA_SIZE = sizeof(_battledata);

    // True while this cabinet is the server seat.
    static inline bool s_server = false;

    static clBattle* getInstance() { return teSingleton<clBattle>::getInstance(); }
    // Makes the state unless one exists (with `s_server` = server) and gives it.
    static clBattle* create(bool server);
    // Deletes the state made by `create`; false when there was none. The network thread
    // is never inside a receive operation of the state while it goes.
    static bool destroy();

    explicit clBattle(bool server = false);
    ~clBattle() override;
    clBattle(const clBattle&) = delete;
    clBattle& operator=(const clBattle&) = delete;

    // Every record of both sides and every ring back to its defaults, the received menu
    // server record with groups 0, timer 15 s and seat bits 7; no members, every seat an
    // outsider; the scene 0. The seat stays.
    void clear();
    // This cabinet's server, master, data and menu master records and its menu record.
    void clearServer();
    // This cabinet's master and menu master records, the received menu master record and
    // both sides' master rings.
    void clearMaster();
    // Both sides' master rings to their start, then the frame counter to `frame`: 0 at a
    // common start, or the count of a cabinet that started before this one came; the
    // count's epoch steps once for records sent since the last start.
    void clearFrame(uint32_t frame = 0);
    // Every data ring and the master ring of both sides read from their newest entry on,
    // so that records older than a common start are dropped.
    void readNewest();
    // This cabinet's entry state and play flag, its master record's member-lost and
    // race-over bits; no members, every seat an outsider.
    void clearBattle();

    // This cabinet's seat, 0..3; other values are ignored.
    void setPCBID(int seat);
    int getPCBID() const override { return m_seat; }
    // Set in the operator test mode and on the I/O error screen: the cabinet then sends
    // only its menu and data records, at their defaults.
    void setTestMode(bool on) { m_test_mode = on; }
    bool isTestMode() const { return m_test_mode; }

    // The frame's step (main thread): copies what was received, derives the roles,
    // fills and sends the records, advances the rings. 0 without the link, in test mode
    // or while this cabinet's address conflicts with another's; 1 otherwise.
    int update();
    // Copies the network side to the game side (called by `update`).
    void readReciveBuffer();

    // Called on the network thread. The server and menu server records come only from
    // the server seat: the lowest seat the link counts connected when they arrive (a
    // cabinet joining below the server is heard before its records are handed on). The
    // master and menu master records come from a connected seat that, as of the last
    // copy, is in this cabinet's field or in its line-up (left or not); not only from the
    // master, whose bit and outsider flags are each cabinet's own and change on different
    // frames at each. The field covers a battle being entered, the membership a battle
    // being left: a master that lost leaves its group before its last records, the
    // race's end and ranks, have reached the others. While the line-up is fixed, they
    // thus come from its seats alone. Every other kind from any seat.
    bool isSender(int seat, uint8_t id) const override;
    // Called on the network thread. The master and menu master records are expected
    // from a seat whose last menu record holds this cabinet in the battle it lines up or
    // races (its word's seats and stage): a master
    // sends them to every seat of the line-up it fixed, this cabinet among them while it
    // still gathers in its join-in, but they are taken only from a seat of this cabinet's
    // field or battle (isSender).
    bool isExpectedSender(int seat, uint8_t id) const override;
    // Called on the network thread, each under the receive lock. False for a record
    // refused: one whose numbers the game cannot produce (nsBattleRecord::IsPlausible,
    // positions anywhere in the world), or whose seat is none. A record older than the
    // newest of its kind held for its seat, by the stamp its sender gave it
    // (nsRecordOrder), is dropped, but not refused: a datagram delayed or duplicated on
    // the way never puts a seat back. A master's late record goes in its order among its
    // waiting ones, or is dropped. A master record sent before this cabinet fixed its
    // line-up, by the menu records its seat had sent by then, is an earlier battle's,
    // held on the way, and is dropped too: its race-over would end this battle's race.
    bool reciveBATTLEserver(const _battleserver& record) override;
    bool reciveBATTLEmaster(const _battlemaster& record) override;
    bool reciveBATTLEdata(const _battledata& record) override;
    bool reciveBATTLEmenuServer(const _battlemenuserver& record) override;
    bool reciveBATTLEmenuMaster(const _battlemenumaster& record) override;
    bool reciveBATTLEmenuData(const _battlemenudata& record) override;

    // Seals a record of `length` bytes (the frame counter and the checksum into its
    // header) and queues it for a seat, for seats 0..3 in order, or for every seat of
    // this cabinet's field that is not an outsider. Without the link only the header is
    // written.
    void send(int seat, char* record, unsigned short length);
    void sendAll(char* record, unsigned short length);
    void sendMember(char* record, unsigned short length);

    // Whether the link counts seat 0..3 connected now; false for any other seat. The
    // server is the lowest seat counted, alike for the records the network thread takes
    // (isSender) and for the role the frame takes: a role is the link's, handed over as
    // the link counts.
    bool isCounted(int seat) const override;
    // Whether seat 0..3 is connected for this frame: the link counts it, and the frame's
    // copy brought no loss of it; false for any other seat. A seat lost and heard again
    // since the last copy (a process switched off and on while this cabinet's main loop
    // stood still) is not connected for that one frame, so that the frame acts on its
    // loss as one that saw the seat silent would: a member lost calls its battle off.
    bool isConnect(int seat) const;
    // Called on the network thread, under the presence lock. The order of the seat's
    // records starts afresh, so that a new process's records, counted from its start,
    // are not dropped as late behind the old process's; the network side forgets the
    // seat's menu server record, and the next copy brings the loss. Its last menu record
    // stays until another comes: a seat back as the same process after a short cut may
    // send none for a while (its own main loop standing still), and what it last said
    // (its race still on) is what this cabinet must go on waiting for.
    void loseSeat(int seat) override;
    // Whether a new server record came in with the last copy.
    bool isServerPacket() const override { return m_server_packet; }
    // The first seat of this cabinet's field, not an outsider, whose menu record carries
    // the master bit; this cabinet's seat if none.
    int getMasterID() const;
    // Whether this cabinet is its group's master.
    bool isMaster() const { return m_menu.isMaster(); }
    // Seats of this cabinet's field (this one included), connected or not: those whose
    // group equals this cabinet's and, while its line-up is fixed, that it holds.
    int getFieldMember() const;
    // Whether seat 0..3 is in this cabinet's field (this cabinet included); false for
    // any other seat.
    bool isFieldMember(int seat) const;
    // Whether seat 0..3 takes part in this cabinet's battle: one of the battle's seats
    // while its line-up is fixed.
    bool isMember(int seat) const;
    // Whether seat 0..3 was a member of this cabinet's line-up and is no longer one of
    // its battle's seats: it left before the seats were fixed.
    bool hasLeft(int seat) const;
    // Whether a cabinet's record shows it out of any battle: the battle called off
    // (scene 24), or a screen past the join-in (scenes 6 to 9) without an entry.
    static bool IsOutOfBattle(const _battlemenudata& record);
    // Whether this cabinet's line-up is fixed: it entered a battle (its entry state is 2
    // or more) and has not left it.
    bool isLinedUp() const;
    // Whether a cabinet's record holds this cabinet's line-up (its entry state) without
    // this cabinet.
    bool leavesThisOut(const _battlemenudata& record) const;
    // The seats that take part in this cabinet's battle (isMember), this one included.
    int getBattleMember() const;
    // Connected seats whose menu record carries the play flag or whose group is 1.
    int getBattlePlayer() const;
    // Connected seats whose group is 1 (asking for entry).
    int entryNum() const;
    // Whether seat 0..3 asks to join a battle: its own records showed a join-in screen
    // with the entry request clRecordStreak's fresh records in a row. A cabinet the link
    // lost as it gathered sends a record or two of that gathering when it comes back,
    // before it learns it was left out; those take no battle back to a join-in.
    virtual bool isAskingToJoin(int seat) const;
    // Connected seats whose menu record shows `scene`; only those of this cabinet's
    // field when `sameGroup`.
    int getSceneCount(int scene, bool sameGroup) const;
    // Whether every seat of this cabinet's field is counted by the link and shows a
    // scene from `first` to `last` (a member on a later screen of the battle is past
    // the one waited at).
    bool isFieldAt(int first, int last) const;
    // The group of seat 0..3 (0 idle, 1 entering, 2 and above the entry state, −1 not
    // connected); 0 for any other seat.
    int getGroup(int seat) const;
    bool isOutsider(int seat) const;
    // Whether a server record has come in since the last reset, and the seats (bits
    // 0..3) its current one shows on a join-in screen; none without one.
    bool isServerRecord() const { return m_server_record; }
    int getServerSeats() const { return m_server_record ? m_game->server.current().joins & 0x0f : 0; }
    // The battle this cabinet was entered in will not be raced, or its race's end is
    // not taken: its master called it off (a member lost, one gone once the seats were
    // fixed, fewer than two seats left), the master left this cabinet out of its seats,
    // or this cabinet left it. Never once its race is over.
    bool isCalledOff() const;
    // Whether the battle's seats are those its races are built with, as its master
    // decided them (the line-up takes the slots' riders then).
    bool isSeatsFixed() const;
    // Whether seat 0..3's record is of this cabinet's battle: its word's number, or,
    // while it has none, its entry state.
    bool isInThisBattle(int seat) const;
    // Whether the battle's race is over, as its master ended it; the ranks it ended
    // with (0..3) for seat 0..3.
    bool isRaceOver() const;
    int getRaceRank(int seat) const;
    // Whether every other seat of the battle the link counts, still in it, holds the
    // race's end too: a race's results are taken then, so that an end some cabinet did
    // not hear (the master's process stood still right after it, and that cabinet called
    // the battle off on losing it) is taken by none: they all call the battle off.
    bool isRaceOverHeard() const;
    // This cabinet leaves its battle on its own (its player goes): it reads the battle as
    // called off and shows the others that it left.
    void leave();
    // Frames sent since the last `clearFrame`.
    uint32_t getFrame() const { return m_frame; }

    // Stores the scene and writes its low 5 bits into this cabinet's menu record.
    void setScene(int scene);
    int getScene() const { return m_scene; }
    // Asks for entry unless some seat is already in a group (then the request goes).
    void entry(int);
    // Enters this cabinet into group `number` + 2 with the connected seats that ask for
    // entry or are in that group, and fixes its line-up: those seats are its members;
    // nothing while it is in a group already.
    void setEntry(int number);
    // Clears this cabinet's entry state and entry request; its line-up no longer holds.
    void cancelEntry();
    // Clears this cabinet's entry state; its line-up no longer holds.
    void cancelContinue();
    // On a group master: the course most members voted (a random one of a tie), the lap
    // code and the rubber band into this cabinet's menu master record. On the battle's
    // master the battle's seats are fixed from then on.
    void selectCourse();

    // This cabinet's own records, written in place by the screens and the race.
    _battlemenudata& getMenuData() { return m_menu; }
    const _battlemenudata& getMenuData() const { return m_menu; }
    _battlemenuserver& getMenuServer() { return m_menu_server; }
    _battlemenumaster& getMenuMaster() { return m_menu_master; }
    _battleserver& getServerData() { return m_server; }
    _battlemaster& getMasterData() { return m_master; }
    _battledata& getData() { return m_data; }

    // The game side: the received records as this frame uses them.
    const _battlemenudata& getReciveMenuData(int seat) const;
    const _battlemenuserver& getReciveMenuServer() const { return m_game->menuServer; }
    const _battlemenumaster& getReciveMenuMaster() const { return m_game->menuMaster; }
    const teBattleRing<_battleserver>& getServerRing() const { return m_game->server; }
    const teBattleRing<_battlemaster>& getMasterRing() const { return m_game->master; }
    // Seat 0..3's ring; seat 0's for any other seat.
    const teBattleRing<_battledata>& getDataRing(int seat) const;

protected:
    // The game side; the network side has the same rings and one record per seat where
    // the game side has a merged menu server record.
    struct stGameSide {
        _battlemenuserver menuServer;
        _battlemenumaster menuMaster;
        _battlemenudata menu[SEAT_NUM];
        teBattleRing<_battleserver> server;
        teBattleRing<_battlemaster> master;
        teBattleRing<_battledata> data[SEAT_NUM];
        // The seats the link lost before this frame's copy (bits 0..3): not connected for
        // this frame, whether heard again or not (isConnect).
        uint8_t lostSeats = 0;
    };

    static bool isSeat_(int seat) { return seat >= 0 && seat < SEAT_NUM; }
    // The game side as a test's stand-in link writes it.
    stGameSide& gameSide_() { return *m_game; }
    // Seat 0..3 in this cabinet's line-up, and one of its battle's seats; the battle,
    // unless it stands further, lines up under a number of this cabinet's.
    void setMember_(int seat, bool on);
    // Seat 0..3 is no longer one of the battle's seats.
    void setLeft_(int seat);
    void setServerRecord_(bool on) { m_server_record = on; }
    void setOutsider_(int seat, bool on) { m_outsider[seat] = on; }
    void setFrame_(uint32_t frame) { m_frame = frame; }
    void setServerPacket_(bool on) { m_server_packet = on; }
    void setWordStage_(_battlemenudata::emBattleStage stage) { m_word.stage = stage; }
    // The frame's step of the battle's word, as `update` takes it, for a stand-in link.
    void stepWord_()
    {
        updateWord_();
        writeWord_();
    }

private:
    // The join-in's last scene, and the scene of a battle called off.
    static constexpr int SCENE_JOIN_READY = 9;
    static constexpr int SCENE_CALLED_OFF = 24;
    // The first entry state of a line-up (entry number + 2).
    static constexpr int FIRST_ENTRY_STATE = 2;
    // A battle is raced by two cabinets at least.
    static constexpr int FEWEST_MEMBERS = 2;
    // The master record's member-lost and race-over bits.
    static constexpr uint8_t MEMBER_LOST = 0x01;
    static constexpr uint8_t RACE_OVER = 0x02;

    // The newest record of each kind heard from each seat (nsRecordOrder).
    struct stSeatOrders {
        nsRecordOrder::clSeatOrder menu;
        nsRecordOrder::clSeatOrder menuServer;
        nsRecordOrder::clSeatOrder menuMaster;
        nsRecordOrder::clSeatOrder master;
        nsRecordOrder::clSeatOrder data;
    };
    struct stNetworkSide {
        _battlemenuserver menuServer[SEAT_NUM];
        int menuServerTimer[SEAT_NUM] = {};
        _battlemenumaster menuMaster;
        _battlemenudata menu[SEAT_NUM];
        teBattleRing<_battleserver> server;
        bool serverReceived = false;
        teBattleRing<_battlemaster> master;
        teBattleRing<_battledata> data[SEAT_NUM];
        bool dataReceived[SEAT_NUM] = {};
        stSeatOrders order[SEAT_NUM];
        // The newest menu record each seat had sent when this cabinet fixed its line-up:
        // a master record sent before it is an earlier battle's (reciveBATTLEmaster).
        // Kept when the link loses the seat: a master that stood still comes back with
        // its count going on.
        nsRecordOrder::clSeatOrder menuAtLineUp[SEAT_NUM];
        // The seats whose master records are taken, as of the last copy (isSender).
        bool masterSender[SEAT_NUM] = {true, true, true, true};
        // The number of the last battle word each seat's menu records carried, 0 before
        // any; kept when the link loses the seat (nextNumber_).
        int heardNumber[SEAT_NUM] = {};
        // The seats the link lost since the last copy (bits 0..3).
        uint8_t lostSeats = 0;
    };
    // This cabinet's word on its battle (the menu record's bytes 13 to 15).
    struct stWord {
        _battlemenudata::emBattleStage stage = _battlemenudata::BATTLE_NONE;
        int number = 0;
        uint8_t seats = 0;
        // The seats of the battle this cabinet's link lost while it was open.
        uint8_t lost = 0;
        uint8_t ranks = 0;
    };

    void clearSides_();
    // No members, none gone, every seat an outsider.
    void forgetLineUp_();
    void mergeMenuServer_();
    bool isOwnGroup_(int seat) const;
    // Whether seat 0..3 is in this cabinet's field: in its group and, while its line-up
    // is fixed, this cabinet or one of the battle's seats.
    bool isField_(int seat) const;
    // Writes the epoch, the frame counter and the checksum into a record's header: a
    // record of this epoch went out.
    void seal_(char* record, unsigned short length);
    // Hands a sealed record to the link for a seat, if there is a link.
    void pass_(int seat, const char* record, unsigned short length);
    int lowestCounted_() const;
    void updateServer_();
    // Weighs every other connected seat's menu record for a join request (isAskingToJoin).
    void followJoinRequests_();
    bool isInOtherLineUp_(const _battlemenudata& record) const;
    void updateMaster_();
    void updateEntryState_();
    void forgetLostSeats_();
    void fillServerRecords_();
    void updateEntryTimer_();
    void sendRecords_();
    void advanceRings_();
    void sendTestMode_();

    // The battle's word (clBattleVoice.cpp).
    // Opens the word on a line-up just fixed: its seats, and a number of its own on the
    // master.
    void openWord_();
    // The frame's step of the battle's word, before the roles are derived.
    void updateWord_();
    // Marks the seats of the battle that have gone: one whose word says it left this
    // battle at once (it states it), one whose records show it gone otherwise a few
    // records in a row.
    void followGone_();
    // Whether a member's record without this battle's word shows it gone from the
    // battle: it is in another line-up, out of any battle, or, once this cabinet is past
    // its join-in, without an entry.
    bool showsGone_(const _battlemenudata& record) const;
    // The members this cabinet's link lost, into its word.
    void noteLost_();
    // On the master: the members' word on the members their links lost.
    void followLostBetweenMembers_();
    // Whether a record carries this battle's word (its number).
    bool isThisBattle_(const _battlemenudata& record) const;
    // What any member of the battle sends of it: its race's end, its call-off, its seats
    // fixed.
    void takeMembersWord_();
    // The battle's seats as its master decided them, in its word or a member's; false
    // when they leave this cabinet out: the master dropped it, and it has left.
    bool takeSeats_(int seats);
    // The battle's master as this cabinet reads it: the lowest of its seats the link
    // counts that has not gone, this cabinet included.
    int battleMaster_() const;
    void decideAsMaster_();
    void followMaster_(int master);
    void callOff_();
    // The race over, with the ranks a master record carries.
    void takeRanks_(const _battlemaster& record);
    void followRaceEnd_();
    bool isOpen_() const;
    // Whether a record's word shows a battle open for this line-up: lining up or its
    // seats fixed, under this cabinet's entry state. A number is taken only from such a
    // word: a closed one may be an earlier battle's, still sent.
    bool isOpenForThisLineUp_(const _battlemenudata& record) const;
    void writeWord_();
    // A number for a battle this cabinet opens as its master: its seat and a count that
    // no seat's last word carries.
    int nextNumber_();

    _battlemenuserver m_menu_server;
    _battlemenumaster m_menu_master;
    _battlemenudata m_menu;
    _battleserver m_server;
    _battlemaster m_master;
    _battledata m_data;
    std::unique_ptr<stGameSide> m_game;
    // The seats of the line-up this cabinet fixed.
    bool m_member[SEAT_NUM] = {};
    // The seats whose records showed them gone from the battle, and how long in a row.
    bool m_gone[SEAT_NUM] = {};
    clRecordStreak m_gone_streak[SEAT_NUM];
    stWord m_word;
    // Every other seat still in the battle holds the race's end this cabinet holds.
    bool m_end_heard = false;
    // The count of the last battle this cabinet opened as a master, 0 before any.
    int m_opened = 0;
    clRecordStreak m_join_request[SEAT_NUM];
    bool m_asks_to_join[SEAT_NUM] = {};
    bool m_outsider[SEAT_NUM] = {true, true, true, true};
    int m_scene = 0;
    int m_seat = 0;
    uint32_t m_frame = 0;
    // The epoch of the frame count: one more at each `clearFrame` after a record went out
    // under the epoch before. A start of the count set again before anything was sent
    // (a race joined late counts on from another member's count) is the same start: two
    // steps would let a record of the epoch before it, late, pass for a newer count.
    uint8_t m_epoch = 0;
    bool m_epoch_sent = false;
    bool m_test_mode = false;
    bool m_server_packet = false;
    bool m_server_record = false;
    std::unique_ptr<stNetworkSide> m_net;
    mutable std::mutex m_recive_lock;
    teSingletonRegistration<clBattle> m_registration{this};
    teSingletonRegistration<clLinkBattle> m_link_registration{this};
    std::unique_ptr<clBattleRaceLink> m_race_link;
};
