/*
 * Gives tests direct access to a live clEnemy through a reference to it. Most accessors return a
 * reference to the member, so the same call reads and writes, and a write counts at once. Nothing
 * is checked and no related member follows along, except in setPostureMatrix, which sets both
 * postures and both positions together.
 */
#pragma once

#include <array>
#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"
#include "common/math/stVector3.h"
#include "race/clEnemy.h"

// A declaration is enough here, as only pointers to it pass through.
struct stJumpParam;

// Places a real rival in a state, and reads what it keeps to itself, for tests of the
// rival and of what reads it (the race sounds, the HUD). Each accessor is the rival's
// own member; no step runs.
class clEnemyProbe {
public:
    // The rival is referred to, not copied, so it must outlive the probe.
    explicit clEnemyProbe(clEnemy& rival) : m_rival(rival) {}

    // The posture (both postures), its translation becoming the position and the position
    // before this frame's move.
    void setPostureMatrix(const clMatrix& posture);
    // Changes m_velocity alone; the speed members such as spdVec() and lineSpd() keep their
    // values.
    void setVelocity(const stVector3& velocity) { m_rival.m_velocity = velocity; }
    void setHoldBack(int frames) { m_rival.m_slow_cnt = frames; }
    void setRPM(float rpm) { m_rival.m_rpm = rpm; }

    // Writing here leaves oldPos() and the translations inside both postures as they were; use
    // setPostureMatrix where they must agree.
    stVector3& pos() { return m_rival.m_pos; }
    stVector3& oldPos() { return m_rival.m_old_pos; }
    stVector3& spdVec() { return m_rival.m_spd_vec; }
    float& targetSpd() { return m_rival.m_target_spd; }
    float& lineSpd() { return m_rival.m_line_spd; }
    float& boost() { return m_rival.m_boost; }
    stVector3& eforce() { return m_rival.m_eforce; }
    stVector3& groundNormal() { return m_rival.m_ground_normal; }
    // Writing this one leaves norollPosture() unchanged, and the other way round.
    clMatrix& posture() { return m_rival.m_posture; }
    clMatrix& norollPosture() { return m_rival.m_noroll_posture; }
    float& roll() { return m_rival.m_roll; }
    float& rollTarget() { return m_rival.m_roll_target; }
    float& steer() { return m_rival.m_steer; }
    float& wallSide() { return m_rival.m_wall_side; }
    float& curve() { return m_rival.m_curve; }
    int& line() { return m_rival.m_line; }
    int& startLine() { return m_rival.m_start_line; }
    int& changeLine() { return m_rival.m_change_line; }
    int& changeLineCnt() { return m_rival.m_change_line_cnt; }
    bool& lineArrived() { return m_rival.m_line_arrived; }
    // The vector itself, so a test may resize it; references to its elements taken earlier are
    // then no longer valid.
    std::vector<int>& indexList() { return m_rival.m_index_list; }
    int& centerIndex() { return m_rival.m_center_index; }
    stVector3& direct() { return m_rival.m_direct3d; }
    stVector3& drawDirect() { return m_rival.m_draw_direct3d; }
    float& look() { return m_rival.m_look; }
    float& drawLook() { return m_rival.m_draw_look; }
    int& state() { return m_rival.m_state; }
    std::array<int, clEnemy::MOVE_NUM>& moveList() { return m_rival.m_move_list; }
    int& avoidCnt() { return m_rival.m_avoid_cnt; }
    int& avoidNum() { return m_rival.m_avoid_num; }
    // Read-only, unlike most of its neighbours. The cast turns a negative i into a huge index, so
    // i must name an existing slot.
    const clEnemy::stAvoid& avoid(int i) const { return m_rival.m_avoid[static_cast<size_t>(i)]; }
    float& baseSpd() { return m_rival.m_base_spd; }
    float& startupSpd() { return m_rival.m_startup_spd; }
    float& startupTime() { return m_rival.m_startup_time; }
    // The number of rows can vary while each row holds RUBBER_BAND_NUM values, so check the size
    // before indexing a row.
    std::vector<std::array<float, clEnemy::RUBBER_BAND_NUM>>& revSpd() { return m_rival.m_rev_spd; }
    float& rubberFactor() { return m_rival.m_rubber_factor; }
    float& rubberStep() { return m_rival.m_rubber_step; }
    int& rubberBand() { return m_rival.m_rubber_band; }
    std::array<float, clEnemy::RUBBER_DIST_NUM>& rubberDist() { return m_rival.m_rubber_dist; }
    int& hitSum() { return m_rival.m_hit_sum; }
    int& hitWindow() { return m_rival.m_hit_window; }
    int& lastHitter() { return m_rival.m_last_hitter; }
    bool& jump() { return m_rival.m_jump; }
    bool& jumpFirst() { return m_rival.m_jump_first; }
    bool& addSpd() { return m_rival.m_add_spd; }
    bool& hitMoved() { return m_rival.m_hit_moved; }
    bool& wipe() { return m_rival.m_wipe; }
    bool& unseen() { return m_rival.m_unseen; }
    // A reference to the pointer, so a test can aim the rival at its own jump data or at null. The
    // data is not copied here and must live as long as the rival may read it.
    const stJumpParam*& jumpData() { return m_rival.m_jump_data; }
    int& jumpCnt() { return m_rival.m_jump_cnt; }
    float& jumpVy() { return m_rival.m_jump_vy; }
    float& jumpH() { return m_rival.m_jump_h; }
    float& jumpBase() { return m_rival.m_jump_base; }
    float& jumpOfs() { return m_rival.m_jump_ofs; }
    float& ofsX() { return m_rival.m_ofs_x; }
    float& ofsZ() { return m_rival.m_ofs_z; }
    int& srpTarget() { return m_rival.m_srp_target; }
    int& obsLimit() { return m_rival.m_obs_limit; }
    int& aimLimit() { return m_rival.m_aim_limit; }
    int& clashLimit() { return m_rival.m_clash_limit; }
    int& crashedId() { return m_rival.m_crashed_id; }
    // The nearest vehicle of `kind` registered with it since its last step; null for none.
    const clMatrix* nearCar(int kind) const { return m_rival.m_near_car[static_cast<size_t>(kind)]; }
    // This and the next two hand out the rival's own helper objects, so calls that change them
    // change the rival's state.
    cchc::clCar_HitCheck& hitCheck() { return m_rival.m_hit_check; }
    brn::clBurningTurn& burningTurn() { return m_rival.m_burning_turn; }
    srps::clSripStream& sripStream() { return m_rival.m_sripstream; }
    std::vector<clVector3d>& avoidPoints() { return m_rival.m_avoid_points; }
    // The pointer itself, as with jumpData(): the bike data it is set to must stay alive while the
    // rival uses it.
    const stEnemyBikeData*& bikeData() { return m_rival.m_bike_data; }

private:
    // Being a reference, it keeps the probe on one rival for life: a probe can be copied but not
    // assigned.
    clEnemy& m_rival;
};
