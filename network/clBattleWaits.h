#pragma once

class clBattle;

// The questions a linked battle's screens ask at each of their waits, from the selects to
// the continue, and the only answers they act on. Who is in a battle, whether it goes on,
// its race's end and ranks are the battle state's (clBattle, whose master decides them
// and whose word every cabinet follows): a screen that decided any of them on its own
// reading (its own timer, its own lap tracking, a scene it shows) could race, rank or
// credit what another cabinet does not. The schedule explorer's cabinets ask these same
// questions, so that a wrong answer here fails there.
//
// Every wait ends: a battle called off ends each of them, the result's included (the
// game flow's watch asks `isCalledOff` from the selects until the race's results are
// taken); a race already over ends every wait before it.
class clBattleWaits {
public:
    enum emAnswer {
        WAIT,
        GO_ON,
        CALLED_OFF,
    };
    // The scenes the waits read: a member at its line-up, at its race's start, racing,
    // at its result, and past it.
    static constexpr int SCENE_LINE_UP = 14;
    static constexpr int SCENE_START_WAIT = 16;
    static constexpr int SCENE_RACE = 18;
    static constexpr int SCENE_RESULT = 19;
    static constexpr int SCENE_CONTINUE = 20;
    // A course vote of 0..4 names a course; the menu master record holds 5 until its
    // master decided.
    static constexpr int UNDECIDED_COURSE = 5;

    explicit clBattleWaits(clBattle& battle) : m_battle(battle) {}

    // The game flow's watch: the battle this cabinet entered will not be raced, or its
    // race's end is not taken. False once the race's results were taken.
    bool isCalledOff() const;
    // The game flow's join-ins: whether this cabinet may take a join-in, another's or its
    // own, now. Not while the battle it entered has its seats fixed and is neither called
    // off nor left, its race's end included until this cabinet took its results (a loser
    // cancels its entry then, a winner's battle is cleared after its result): every
    // member builds its race with those seats, so one that went to another battle then
    // would leave the others calling theirs off, and one that went at its race's end would
    // leave its result untaken while the others took theirs.
    bool takesJoinIns() const;
    // The game flow's join-in check, each frame of every screen: another cabinet's join-in,
    // or a battle to join, reaches this cabinet now, and it leaves what it plays (its
    // battle too) for a join-in gathering. Only while it takes join-ins. With the
    // server's record: a seat that record lists on a join-in screen, outside this
    // cabinet's field, asks to join (its own records, a few in a row), and the screen
    // shown is open to join-ins (`openToJoinIns`, the flow's switch). While this
    // cabinet's line-up is fixed, a member of it that the record still lists is finishing
    // the same join-in (the server has not yet heard it leave), not asking for another,
    // and one that left it or that its master dropped is out of this battle until it
    // ends: over a line that stays cut, a dropped member taken back would be dropped
    // again, and every cabinet of it would gather for ever. The members of a join-in
    // that gave no battle are no one's, and may ask again.
    // Without a server record: a seat outside the field asks to join while this
    // cabinet's play flag stands.
    bool seesJoinIn(bool openToJoinIns) const;
    // A frame of the line-up's screens whose own part is `shown`: on at once when the
    // battle's race is already over (this cabinet stood still through it).
    emAnswer lineUp(bool shown) const;
    // A linked wait of the battle's screens at `scene`: every seat of the field shows it
    // or a later screen of the battle.
    emAnswer fieldAt(int scene) const;
    // The line-up's first wait: every seat of the field at its line-up or past it.
    emAnswer lineUpArrivals() const { return fieldAt(SCENE_LINE_UP); }
    // The line-up's course: the master votes it anew each time it is asked (a member's
    // late vote still counts) and fixes the seats with it; on once the master's course
    // came with the seats fixed.
    emAnswer course();
    // The race's start: every other player of the race built with `raceSeats` (bits
    // 0..3) that the battle counts is at its start or past it, in this battle.
    emAnswer raceStart(int raceSeats) const;
    // A member's race: over once its master's end came, in the master's record or in
    // the battle's word; its own lap tracking ends nothing.
    bool isRaceOver() const;
    // The result: its results are taken once every cabinet still in the battle holds the
    // race's end.
    emAnswer result() const;
    // The rank the master's end gave seat 0..3.
    int rankOf(int seat) const;
    // Whether this cabinet's player won the battle: its rider over the line (not a
    // time-up) and ranked first by the master's end.
    bool isWon(bool overTheLine) const;

private:
    // A seat outside this cabinet's field asks to join; with `listedByTheServer`, only one
    // the server's record lists on a join-in screen and that is not of this cabinet's
    // line-up (seesJoinIn).
    bool isOutsiderAskingToJoin_(bool listedByTheServer) const;

    clBattle& m_battle;
};
