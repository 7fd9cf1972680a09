#pragma once

#include <cstdint>

#include "network/BitField.h"

// The menu record that every linked cabinet sends to all seats each frame (16 bytes,
// id 0x0B): the header, one 32-bit word of bit fields and the attract step. The screens
// write this cabinet's own record in place and read the copies received from the other
// seats; a field is set through its accessor, which keeps the neighbouring bits.
//
// The word: bits 0-1 sender seat, 2-4 entry state (0 none, entry number + 2 once in a
// group), 5 entry request, 6-10 scene, 11 spare, 12 master, 13 the play flag, 14-16 bike
// type, 17-18 bike colour, 19-21 course vote, 22-28 win count, 29-30 rank, 31 rubber
// band. The header's second byte carries the sender's count epoch (nsRecordOrder).
//
// Bytes 13 to 15 carry the sender's word on its last battle, which it keeps sending
// after it left that battle, until it fixes the next line-up: byte 13 the battle's seats
// (bits 0-3; 0 before any) and those of them that the sender's link lost while the
// battle was open (bits 4-7: a loss between two members the master cannot see), byte 14
// its stage (bits 0-2, emBattleStage) and its number (bits 3-7: a count 1-7, then the
// seat of the master that opened it; 0 until this cabinet learnt it), byte 15 the ranks
// the race ended with (two bits a seat, seat n at bits 2n). The master decides them and
// every other cabinet of the battle sends what it follows, so a cabinet reads the
// battle's decision from any member that heard it, even once the master went on to its
// play. The entry state says which group a cabinet entered, not with whom: only the
// battle's number tells one battle from another whose word a cabinet still sends, as the
// master opens it under a count that no seat's last word carries.
struct _battlemenudata {
    static constexpr uint8_t ID = 0x0B;
    // Where a battle stands, as its master decided.
    enum emBattleStage {
        BATTLE_NONE = 0,
        // Its seats may still lose a member that leaves before its race.
        BATTLE_LINING_UP = 1,
        // Its seats are those its races are built with: a member that goes now is lost.
        BATTLE_SEATS_FIXED = 2,
        BATTLE_RACE_OVER = 3,
        BATTLE_CALLED_OFF = 4,
        // The sender left it on its own, before its race was over.
        BATTLE_LEFT = 5,
    };
    static constexpr int SEAT_BITS = 0x0f;
    // Seat 3, course vote 2, rubber band on, everything else 0.
    static constexpr uint32_t DEFAULT_WORD = 3u | (2u << 19) | (1u << 31);

    int getSeat() const { return field_(0, 2); }
    void setSeat(int seat) { setField_(0, 2, seat); }
    int getEntryState() const { return field_(2, 3); }
    void setEntryState(int state) { setField_(2, 3, state); }
    bool isEntryRequest() const { return field_(5, 1) != 0; }
    void setEntryRequest(bool on) { setField_(5, 1, on ? 1 : 0); }
    int getScene() const { return field_(6, 5); }
    void setScene(int scene) { setField_(6, 5, scene); }
    // This cabinet is its group's master.
    bool isMaster() const { return field_(12, 1) != 0; }
    void setMaster(bool on) { setField_(12, 1, on ? 1 : 0); }
    // One bit for a play other cabinets may join: set by a won battle and while this
    // cabinet's play is open to join-ins; it counts the cabinet as a player of the next
    // battle.
    bool isPlayFlag() const { return field_(13, 1) != 0; }
    void setPlayFlag(bool on) { setField_(13, 1, on ? 1 : 0); }
    // The bike type and the course vote are 3-bit fields: 0..7, of which 0..4 name one.
    int getBikeType() const { return field_(14, 3); }
    void setBikeType(int bike) { setField_(14, 3, bike); }
    // The bike colour, 1..3.
    int getBikeColor() const { return field_(17, 2); }
    void setBikeColor(int color) { setField_(17, 2, color); }
    int getCourse() const { return field_(19, 3); }
    void setCourse(int course) { setField_(19, 3, course); }
    // Battles won in a row, 0..127.
    int getWinCount() const { return field_(22, 7); }
    void setWinCount(int wins) { setField_(22, 7, wins); }
    int getRank() const { return field_(29, 2); }
    void setRank(int rank) { setField_(29, 2, rank); }
    bool isRubberBand() const { return field_(31, 1) != 0; }
    void setRubberBand(bool on) { setField_(31, 1, on ? 1 : 0); }
    // The seats of the sender's battle (bits 0..3), and those of them that its link lost
    // (bits 0..3 of the result; byte 13's high half).
    int getLineUp() const { return lineUp & SEAT_BITS; }
    int getLostSeats() const { return lineUp >> 4; }
    void setLineUp(int seats, int lost) { lineUp = static_cast<uint8_t>((seats & SEAT_BITS) | (lost & SEAT_BITS) << 4); }
    // Whether the seats of the sender's battle hold seat 0..3.
    bool holdsInLineUp(int seat) const { return (getLineUp() >> seat & 1) != 0; }
    emBattleStage getBattleStage() const { return static_cast<emBattleStage>(nsBitField::Get(battle, 0, 3)); }
    void setBattleStage(emBattleStage stage) { nsBitField::Set(battle, 0, 3, stage); }
    // Whether the sender's battle lines up or has its seats fixed: neither over nor left.
    bool isBattleOpen() const
    {
        const emBattleStage stage = getBattleStage();
        return stage == BATTLE_LINING_UP || stage == BATTLE_SEATS_FIXED;
    }
    int getBattleNumber() const { return nsBitField::Get(battle, 3, 5); }
    void setBattleNumber(int number) { nsBitField::Set(battle, 3, 5, number); }
    int getBattleRank(int seat) const { return nsBitField::Get(ranks, 2 * seat, 2); }
    void setBattleRank(int seat, int rank) { nsBitField::Set(ranks, 2 * seat, 2, rank); }

    uint8_t id = ID;
    uint8_t epoch = 0;
    uint16_t checksum = 0;
    uint32_t frame = 0;
    uint32_t word = DEFAULT_WORD;
    uint8_t attract = 0;
    uint8_t lineUp = 0;
    uint8_t battle = 0;
    uint8_t ranks = 0;

private:
    int field_(int first, int bits) const { return nsBitField::Get(word, first, bits); }
    void setField_(int first, int bits, int value) { nsBitField::Set(word, first, bits, value); }
};

static_assert(sizeof(_battlemenudata) == 16, "the menu record is 16 bytes on the wire");
