/*
 * Stands one bike per seat on the shared continue stage, then decides each frame whether a seat
 * holds its pose or rides off. addSeat fills the stage's slots and has to run in seat order before
 * the rest, because poseSeats and rideOff use the seat number as the slot index. Both ask
 * markContinued_, which turns received menu data into a lasting mark in the slot.
 */
#include "seq/continue/LinkedContinueSeats.h"

#include "network/clBattle.h"
#include "race/clEffBikeType.h"
#include "race/clWorkSpace.h"
#include "seq/continue/ContinueStage.h"
#include "seq/util/MenuSound.h"

namespace nsContinueUtil {

clLinkedContinueSeats::clLinkedContinueSeats(clContinueStage& stage, int ownSeat, int winnerSeat)
    : m_stage(stage), m_own(ownSeat), m_winner(winnerSeat)
{
}

void clLinkedContinueSeats::addSeat(int seat, const clMatrix& matrix, int cpuBike)
{
    const clBattle* battle = clBattle::getInstance();
    const clWorkSpace* work = clWorkSpace::getInstance();
    const bool own = seat == m_own;
    const bool member = battle != nullptr && battle->isMember(seat);
    int bike = cpuBike;
    int colour = CPU_COLOUR;
    if (member && work != nullptr) {
        clEffBikeType type;
        work->getBattlePlayerBike(seat, &type, &colour);
        bike = type.getIndex();
    } else if (own) {
        bike = PlayerBikeType();
        colour = PlayerBikeColor();
    }
    const int slot = m_stage.addBike(matrix, bike, colour, seat == m_winner);
    // A seat that is neither a battle member nor the own one counts as absent, which makes rideOff
    // hold it back until the delay has run out.
    m_stage.m_slots[static_cast<std::size_t>(slot)].present = member || own;
    if (member) {
        m_stage.m_console.m_makers.add(nsMaker::PlayerImgID[seat], bike, matrix.m[12], matrix.m[13], matrix.m[14],
                                       seat == m_winner, own);
    }
}

bool clLinkedContinueSeats::markContinued_(int seat)
{
    stContinueSlot& slot = m_stage.m_slots[static_cast<std::size_t>(seat)];
    const clBattle* battle = clBattle::getInstance();
    // The mark is set here but not cleared, so a seat that disconnects or changes scene after its
    // answer goes on riding.
    if (battle != nullptr && battle->isMember(seat) && battle->isConnect(seat) &&
        battle->getReciveMenuData(seat).getScene() == SCENE_TAKEN) {
        slot.continued = true;
    }
    return slot.continued;
}

void clLinkedContinueSeats::ride_(int seat, bool voice)
{
    if (m_stage.rideStep(seat) == static_cast<float>(ENGINE_START_FRAME) && voice) {
        PlayOneshot(ReadyVoice[seat]);
    }
}

void clLinkedContinueSeats::poseSeats()
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (markContinued_(seat) && seat != m_own && seat != m_winner) {
            ride_(seat, true);
        } else {
            m_stage.poseStep(seat);
        }
    }
}

bool clLinkedContinueSeats::rideOff(float end, bool voices)
{
    // Lowered before the seats are looked at: from 120, call 120 brings it to 0 and call 121 to
    // -1, the first value that lets absent seats ride.
    --m_ride_off;
    bool last = false;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const stContinueSlot& slot = m_stage.m_slots[static_cast<std::size_t>(seat)];
        if (seat == m_own) {
            const float frame = m_stage.rideStep(seat);
            if (frame == static_cast<float>(ENGINE_START_FRAME)) {
                PlayOneshot(ENGINE_START);
            }
            // The own seat alone decides the end; the loop still goes on so that later seats get
            // their step on the last frame.
            last = frame >= end;
        } else if (seat == m_winner) {
            ride_(seat, false);
        } else if (markContinued_(seat) || (!slot.present && m_ride_off < 0)) {
            ride_(seat, voices);
        } else {
            m_stage.poseStep(seat);
        }
    }
    return last;
}

}  // namespace nsContinueUtil
