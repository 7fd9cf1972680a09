#pragma once

#include "common/math/clMatrix.h"

namespace nsContinueUtil {

class clContinueStage;

// The four seats' bikes of a continue offer after a linked battle (the battle's and the
// time-up's): each seat of the battle on its own bike with its label, the absent ones
// on CPU bikes; other cabinets' bikes ride off, each with its ready voice, once they
// report a taken continue, and after a paid continue this cabinet's rider rides off too.
class clLinkedContinueSeats {
public:
    static constexpr int SEAT_NUM = 4;
    static constexpr int NO_WINNER = -1;
    static constexpr int ReadyVoice[SEAT_NUM] = {203, 204, 205, 206};
    static constexpr int RIDE_END_FRAME = 243;
    static constexpr int RIDE_OFF_DELAY = 120;
    static constexpr int CPU_COLOUR = 3;
    static constexpr int SCENE_SHOWN = 20;
    static constexpr int SCENE_TAKEN = 21;

    // This cabinet at `ownSeat`; the battle's winner at `winnerSeat` (NO_WINNER for none).
    clLinkedContinueSeats(clContinueStage& stage, int ownSeat, int winnerSeat);

    // Seat `seat`'s bike at `matrix` (slots are added in seat order): a member's bike from
    // the work space and its label, this cabinet's own bike when it is no member, else
    // bike `cpuBike` in colour 3. The winner poses as the winner.
    void addSeat(int seat, const clMatrix& matrix, int cpuBike);
    // A countdown pass, or a frame of the camera's shift: another seat that took its
    // continue rides off with its ready voice, the rest pose.
    void poseSeats();
    // A frame of the ride-off after the camera's shift: this cabinet's rider rides off
    // (its engine at pose frame 225), as do the seats that took their continue and, once
    // RIDE_OFF_DELAY frames have passed, the absent ones, each with its ready voice when
    // `voices`; the winner rides off without. True once the own pose reached `end`.
    bool rideOff(float end, bool voices);

    int getOwnSeat() const { return m_own; }
    int getWinnerSeat() const { return m_winner; }

private:
    // Seats reporting a taken continue are marked; true when `seat` is.
    bool markContinued_(int seat);
    void ride_(int seat, bool voice);

    clContinueStage& m_stage;
    int m_own;
    int m_winner;
    int m_ride_off = RIDE_OFF_DELAY;
};

}  // namespace nsContinueUtil
