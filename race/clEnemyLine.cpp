// The rival's line following: its progress on every line of its set and on the centre
// line, the two target points and the line speed, the line-change slide, the vehicles
// it is closing on and the line it passes them on, and the return to its own line.

#include <algorithm>
#include <cmath>

#include "race/EnemyGeometry.h"
#include "race/clEnemy.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"

using namespace nsEnemyGeometry;

namespace {

// The centre-line look walk sums squared step lengths up to this.
constexpr float CENTER_LOOK_SUM = 40000.0f;
// Squared reach of 500 units, or 50 m.
constexpr float INIT_REACH_SQ = 250000.0f;
constexpr int INIT_AIM_AHEAD = 2;
constexpr int INIT_FAR_AHEAD = 4;
// Segments chkAvoid looks at, from the one behind the rival's point on.
constexpr int AVOID_SEGMENTS = 9;
constexpr float AVOID_MARGIN_WIDE = 5.0f;
constexpr float AVOID_MARGIN_NARROW = 1.0f;
// In frames. Each avoidance reloads it, and returnToStartLine_ counts it down before the rival may
// go back.
constexpr int AVOID_HOLD = 120;
constexpr float AVOID_REACH_FACTOR = 4.0f;
constexpr float AVOID_FALLBACK_ALIGN = 0.9f;
// With an upper limit of 0 this picks out vehicles between 90 and 120 degrees off the direction:
// alongside and slightly behind.
constexpr float BESIDE_COS_LOW = -0.5f;
// The square of 30 km/h, the least speed difference that makes a vehicle worth avoiding.
constexpr float CLOSING_SPEED_SQ = 900.0f;
constexpr float AHEAD_OF_CENTER = -0.4f;
constexpr float AVOID_REACH_SQ = 1440000.0f;
constexpr float DEFAULT_RADIUS = 4.0f;
constexpr float BEHIND_PLAYER = -0.2f;
constexpr float BEHIND_REACH_SQ = 3760.1423f;
constexpr float SIGHT_REACH_SQ = 6250000.0f;
constexpr float CHANGE_LEAN_SHARE = 0.75f;
// The moves without a caller.
constexpr float MOVE_CONE_COS = 0.9659258f;  // 15 degrees
constexpr float OBSTRUCT_REACH_SQ = 250000.0f;
constexpr float SRIP_REACH_SQ = 810000.0f;
constexpr float SRIP_AVOID_SQ = 40000.0f;
constexpr int SEARCH_SEGMENTS = 5;
constexpr float SEARCH_MARGIN = 5.0f;
constexpr float CRASH_SPEED = 8.0f;
constexpr float CRASH_REACH_SQ = 10000.0f;
constexpr float CRASH_AVOID_COS = 0.76604444f;  // 40 degrees

// Without a work space the race counts as not started, and the rival then just follows its line.
bool IsStart()
{
    const clWorkSpace* ws = clWorkSpace::getInstance();
    return ws != nullptr && ws->isStart();
}

// Index arithmetic of a line: past the last point a line runs on at its loop point.
int LoopOf(const stCPULine& l) { return l.loop >= 0 && l.loop < l.num ? l.loop : 0; }

// Needs a line with at least one point; LoopOf stays below num, so the divisor is at least 1. With
// 10 points and loop point 4, index 10 becomes 4, 12 becomes 6 and 16 is 4 again. A negative index
// becomes 0.
int Wrap(const stCPULine& l, int i)
{
    if (i < l.num) {
        return std::max(i, 0);
    }
    const int loop = LoopOf(l);
    return loop + (i - l.num) % (l.num - loop);
}

// For the last line of the set, which is ridden to its end and does not loop.
int ClampIndex(const stCPULine& l, int i) { return std::clamp(i, 0, l.num - 1); }

// The point before `a`: the last point before the loop point, none before point 0.
int Previous(const stCPULine& l, int a)
{
    // With 10 points and loop point 4, the point before 4 is 9, before 5 is 4 and before 0 is 0.
    // With loop point 0, the point before 0 is 9.
    const int loop = LoopOf(l);
    if (a == loop) {
        return l.num - 1;
    }
    return a < loop ? std::max(a - 1, 0) : a - 1;
}

// The index is not checked here; callers wrap or clamp it first.
const stCPULinePoint& At(const stCPULine& l, int i) { return l.point[static_cast<size_t>(i)]; }

// Distance of `p` from the line through `origin` along the unit plan direction `dir`.
float LineDistance(const stVector3& p, const stVector3& origin, const stVector3& dir)
{
    // The line is taken as endless, so callers test separately whether the point lies within the
    // segment.
    return std::fabs((p.x - origin.x) * dir.z - (p.z - origin.z) * dir.x);
}

// The cosine between the unit plan direction `u` and the direction from `from` to `p`.
float CosTo(const stVector3& u, const stVector3& from, const stVector3& p) { return PlanDot(u, PlanUnit(from, p)); }

}  // namespace

float clEnemy::calcDirect(float dist, int line, clVector3d* point, clVector3d* dir, bool)
{
    const stCPULine* l = line_(line);
    // On this way out the point is left unwritten, so callers must not rely on it for a line that
    // does not exist.
    if (point == nullptr || l == nullptr) {
        return 0.0f;
    }
    int a = Wrap(*l, m_index_list[static_cast<size_t>(line)]);
    stVector3 at = At(*l, a).pos;
    const stVector3& d0 = At(*l, a).dir;
    // The walk starts with the distance along the line's direction between the rival and the point
    // it is heading for; each further segment then adds its length.
    float t = std::fabs(d0.x * (at.x - m_pos.x) + d0.z * (at.z - m_pos.z)) * nsVector::Length(d0);
    // At most one pass of the line: coincident points would never bring t up to dist.
    for (int step = 0; step < l->num; ++step) {
        a = Wrap(*l, a + 1);
        t += nsVector::Length(nsVector::Sub(At(*l, a).pos, at));
        at = At(*l, a).pos;
        // Written as a negation so that a distance that is not a number also ends the walk.
        if (!(t < dist)) {
            break;
        }
    }
    const float v = At(*l, a).speed;
    const int previous = Previous(*l, a);
    const stCPULinePoint& pa = At(*l, previous);
    if (dir != nullptr) {
        *dir = ToVector3d(pa.dir);
    }
    float c = 1.0f;
    // The walk has overshot, so the target is moved back along the segment and the speed is
    // blended by the same share. With dist 135, t 150 and a segment of 20, over is 15 and c is
    // 0.25: speeds of 100 and 120 at its ends give 105 km/h before the base speed is applied.
    if (t > dist) {
        const float over = t - dist;
        at = nsVector::Sub(at, nsVector::Scale(pa.dir, over));
        // The lower bound keeps the division valid when two neighbouring points coincide.
        const float span = std::max(nsVector::Length(nsVector::Sub(At(*l, a).pos, pa.pos)), 0.0001f);
        c = std::clamp(1.0f - over / span, 0.0f, 1.0f);
    }
    *point = ToVector3d(at);
    return (pa.speed * (1.0f - c) + v * c) * m_base_spd * KMH_TO_UNIT;
}

void clEnemy::initDist()
{
    const stCPULine* l = line_(m_line);
    if (l == nullptr) {
        return;
    }
    const bool last = isLastLine_(m_line);
    const auto step = [&](int i) { return last ? ClampIndex(*l, i) : Wrap(*l, i); };
    // These starting targets, points 1 and 3, stand when no segment near the rival encloses it.
    int aim = step(1);
    int far = step(3);
    for (int i = 1; i < l->num; ++i) {
        const stVector3& p0 = At(*l, i - 1).pos;
        const stVector3& p1 = At(*l, i).pos;
        const stVector3 seg = nsVector::Sub(p1, p0);
        // The rival is on the segment when it is past p0, short of p1 and within reach of p1. If
        // that segment ends at point 5, the targets become points 7 and 9.
        if (PlanDistSq(m_pos, p1) <= INIT_REACH_SQ && PlanDot(nsVector::Sub(m_pos, p1), seg) < 0.0f &&
            PlanDot(nsVector::Sub(m_pos, p0), seg) > 0.0f) {
            aim = step(i + INIT_AIM_AHEAD);
            far = step(i + INIT_FAR_AHEAD);
            break;
        }
    }
    m_direct3d = At(*l, aim).pos;
    m_draw_direct3d = At(*l, far).pos;
    // The progress index is set to the aim itself, so updateDist next advances when the rival
    // passes that point. The other lines' indices are not touched.
    m_index_list[static_cast<size_t>(m_line)] = aim;
}

void clEnemy::centerLook_(int from)
{
    const int n = centerNum_();
    if (n == 0) {
        return;
    }
    int k = wrapCenter_(from);
    // Squared lengths are summed, so the reach depends on the spacing of the points: 20 units
    // apart they add 400 each and the walk covers 100 steps, or 2000 units; 100 units apart it
    // ends after 4 steps, or 400 units.
    float sum = 0.0f;
    // One pass at most: coincident points add nothing.
    for (int step = 0; step < n && sum < CENTER_LOOK_SUM; ++step) {
        const int next = wrapCenter_(k + 1);
        sum += PlanDistSq(center_(next), center_(k));
        k = next;
    }
    m_center_look = k;
    m_center_dir = PlanUnit(center_(from), center_(k));
}

bool clEnemy::updateDist()
{
    bool advanced = false;
    // Progress is kept on every line, not just the one being ridden, because calcDirect, moveAvoid
    // and a line change start from the index of the line they look at. An index moves on by at
    // most one point a call.
    for (int i = 0; i < lineNum_(); ++i) {
        const stCPULine* l = line_(i);
        if (l == nullptr) {
            continue;
        }
        int& idx = m_index_list[static_cast<size_t>(i)];
        idx = Wrap(*l, idx);
        const stVector3& d = At(*l, idx > 0 ? idx - 1 : 0).dir;
        // The point counts as passed once the rival is beyond it along the direction of the point
        // before it.
        if (PlanDot(nsVector::Sub(m_pos, At(*l, idx).pos), d) <= 0.0f) {
            continue;
        }
        idx = Wrap(*l, idx + 1);
        advanced = advanced || i == m_line;
        if (isLastLine_(m_line) && idx >= l->num - 3) {
            // The last line is left without a slide: the line switches at once, and initDist then
            // finds new targets and a new index from the rival's position.
            m_line = m_start_line;
            initDist();
        }
    }
    if (centerNum_() > 1) {
        const int i = m_center_index;
        const int j = wrapCenter_(i + 1);
        if (PlanDot(nsVector::Sub(m_pos, center_(i)), nsVector::Sub(center_(j), center_(i))) > 0.0f) {
            m_center_index = j;
        }
        centerLook_(j);
        const int c = m_center_index;
        // The sine of the turn between the segment leading to the current centre point and the one
        // after the next: 0 on a straight, with the sign giving the side. A right-angle turn from
        // +z to +x gives -1.
        const stVector3 u = PlanUnit(center_(c - 1), center_(c));
        const stVector3 v = PlanUnit(center_(c + 1), center_(c + 2));
        m_curve = u.x * v.z - u.z * v.x;
    }
    m_avoid_points.clear();
    // The character's moves are tried in order. Before the start, the plain line is followed and
    // the rest is skipped; on the last line, or while the rival is unseen, the list is left for
    // the plain line below.
    for (int n = 0; n < MOVE_NUM; ++n) {
        if (isLastLine_(m_line) || m_unseen) {
            break;
        }
        if (!IsStart()) {
            moveNormal();
            m_state = 0;
            return advanced;
        }
        const int move = m_move_list[static_cast<size_t>(n)];
        if (move == 1 && chkAvoid()) {
            m_state = 1;
            return advanced;
        }
        // A value outside 1 to 5 ends the list. Moves 2 to 5 are accepted but start nothing here,
        // so the next entry is tried.
        if (move < 1 || move > 5) {
            break;
        }
        if (n == MOVE_NUM - 1) {
            return advanced;
        }
    }
    moveNormal();
    m_state = 0;
    returnToStartLine_();
    return advanced;
}

void clEnemy::returnToStartLine_()
{
    if (!IsStart() || m_line == m_start_line) {
        return;
    }
    // Counted down once per call while off the start line. After a hold of 120 the count reaches 0
    // on the 120th call, so the 121st is the first that may start the return.
    m_avoid_cnt -= 1;
    if (m_avoid_cnt >= 0) {
        return;
    }
    clVector3d a;
    clVector3d b;
    calcDirect(m_draw_look, m_line, &a, nullptr, false);
    calcDirect(m_draw_look, m_start_line, &b, nullptr, false);
    if (returnRefused_(ToVector(a), ToVector(b)) || m_start_line == m_line) {
        return;
    }
    // A slide in progress is finished first, since replacing its target would make the aim point
    // jump.
    if (m_change_line >= 0 && !m_line_arrived) {
        return;
    }
    if (m_change_line >= 0) {
        m_line = m_change_line;
    }
    m_change_line = m_start_line;
    m_line_arrived = false;
    m_change_line_cnt = 1;
}

bool clEnemy::returnRefused_(const stVector3& a, const stVector3& b) const
{
    // From the rival to the aim on its line, and from there to the aim on its own line.
    clVector2d u{a.x - m_pos.x, a.z - m_pos.z};
    const float toA = u.normalize();
    clVector2d w{b.x - a.x, b.z - a.z};
    const float toB = w.normalize();
    for (int i = 0; i < m_avoid_num; ++i) {
        const stAvoid& e = m_avoid[static_cast<size_t>(i)];
        clVector2d r{e.x - m_pos.x, e.z - m_pos.z};
        // Vehicles farther off than the far look-ahead do not stand in the way of the return.
        if (r.x * r.x + r.z * r.z > m_draw_look * m_draw_look) {
            continue;
        }
        if (r.x * u.x + r.z * u.z < toA && (e.x - a.x) * w.x + (e.z - a.z) * w.z < toB) {
            return true;
        }
        r.normalize();
        const float cosine = r.x * u.x + r.z * u.z;
        if (cosine > BESIDE_COS_LOW && cosine < 0.0f) {
            return true;
        }
    }
    return false;
}

void clEnemy::moveNormal()
{
    const stCPULine* own = line_(m_line);
    if (own == nullptr) {
        return;
    }
    const float raw = startLineRawSpeed_();
    if (m_change_line < 0) {
        float speed = 0.0f;
        // On the last line the targets are the points 2 and 3 past the index, held at the end of
        // the line, instead of look-ahead distances.
        if (isLastLine_(m_line)) {
            const int idx = m_index_list[static_cast<size_t>(m_line)];
            m_direct3d = At(*own, ClampIndex(*own, idx + 2)).pos;
            m_draw_direct3d = At(*own, ClampIndex(*own, idx + 3)).pos;
        } else {
            clVector3d near;
            clVector3d far;
            speed = calcDirect(m_look, m_line, &near, nullptr, false);
            calcDirect(m_draw_look, m_line, &far, nullptr, false);
            m_direct3d = ToVector(near);
            m_draw_direct3d = ToVector(far);
        }
        // calcDirect's speed already contains the base speed; the raw speed of the start line does
        // not.
        m_line_spd = isOrdinaryLine_(m_line) ? speed : raw;
        return;
    }
    m_line_spd = raw;
    // A change to a line that is not in the set is dropped; the targets of the previous step stay
    // for this frame.
    if (line_(m_change_line) == nullptr) {
        m_change_line = -1;
        return;
    }
    clVector3d a3;
    clVector3d b3;
    calcDirect(m_look, m_line, &a3, nullptr, false);
    calcDirect(m_look, m_change_line, &b3, nullptr, false);
    const stVector3 a = ToVector(a3);
    const stVector3 b = ToVector(b3);
    const stVector3 delta = {b.x - a.x, 0.0f, b.z - a.z};
    if (m_line_arrived) {
        m_direct3d = b;
    } else {
        const stVector3 unit = PlanUnit(a, b);
        const float cnt = static_cast<float>(m_change_line_cnt);
        // The count doubles as the offset in units from the old line's aim towards the new one's.
        // With the two aims 30 units apart, the slide starts 1 unit over and ends when the count
        // gets to about 30.
        m_direct3d = {a.x + unit.x * cnt, a.y, a.z + unit.z * cnt};
        if (PlanDot(delta, nsVector::Sub(b, m_direct3d)) <= 0.0f) {
            m_line_arrived = true;
        }
    }
    clVector3d far;
    // Once the aim has reached the new line, that line becomes the current one in the same call,
    // and the far target is taken from it.
    if (PlanDot(delta, nsVector::Sub(b, m_direct3d)) <= 0.0f) {
        m_change_line_cnt = 0;
        m_line = m_change_line;
        m_change_line = -1;
        calcDirect(m_draw_look, m_line, &far, nullptr, false);
        m_draw_direct3d = ToVector(far);
        return;
    }
    calcDirect(m_draw_look, m_change_line, &far, nullptr, false);
    m_draw_direct3d = ToVector(far);
    // The slide goes on one unit further in each frame in which the rival already leans
    // three quarters of its lean target toward the far target. A finished change leaves
    // the count at 0: the heading then turns at its ordinary rate again.
    const stVector3 f = PlanUnit({0.0f, 0.0f, 0.0f}, AxisZ(m_noroll_posture));
    const float c = f.x * (m_draw_direct3d.z - m_pos.z) - f.z * (m_draw_direct3d.x - m_pos.x);
    // With a lean target of 0.4 the rival must lean at least 0.3 to the side of the far target,
    // and the mirrored values hold for the other side. If the far target lies exactly ahead, the
    // slide waits.
    const float share = CHANGE_LEAN_SHARE * m_roll_target;
    if ((c < 0.0f && share >= m_roll) || (c > 0.0f && share <= m_roll)) {
        m_change_line_cnt += 1;
    }
}

float clEnemy::startLineRawSpeed_() const
{
    const stCPULine* start = line_(m_start_line);
    if (start == nullptr) {
        return 0.0f;
    }
    const int idx = Wrap(*start, m_index_list[static_cast<size_t>(m_start_line)]);
    return At(*start, idx).speed * KMH_TO_UNIT;
}

bool clEnemy::chkAvoid()
{
    // While a slide runs, no new avoidance is started; updateDist goes on to moveNormal, which
    // carries the slide forward.
    if (m_avoid_num == 0 || (m_change_line >= 0 && !m_line_arrived)) {
        return false;
    }
    const stCPULine* l = line_(m_line);
    if (l == nullptr) {
        return false;
    }
    const float margin = isOrdinaryLine_(m_line) || isLastLine_(m_line) ? AVOID_MARGIN_WIDE : AVOID_MARGIN_NARROW;
    // Starts with the segment the rival is on, which ends at its index, and then looks at the
    // eight after it.
    int e = Previous(*l, Wrap(*l, m_index_list[static_cast<size_t>(m_line)]));
    for (int segment = 0; segment < AVOID_SEGMENTS; ++segment) {
        const int next = Wrap(*l, e + 1);
        const stCPULinePoint& pe = At(*l, e);
        const stVector3& pn = At(*l, next).pos;
        for (int i = 0; i < m_avoid_num; ++i) {
            const stAvoid& a = m_avoid[static_cast<size_t>(i)];
            const stVector3 at = {a.x, 0.0f, a.z};
            // The negative product means the vehicle is inside the circle that has the segment as
            // its diameter; it must also be close to the line itself. With the default radius of 4
            // and the wide margin that is under 9 units, with the narrow one under 5.
            if (PlanDot(nsVector::Sub(at, pe.pos), nsVector::Sub(at, pn)) < 0.0f &&
                LineDistance(at, pe.pos, pe.dir) < margin + a.radius) {
                // One vehicle in the way is enough, as moveAvoid weighs the whole list for every
                // candidate line.
                moveAvoid();
                return true;
            }
        }
        e = next;
    }
    return false;
}

void clEnemy::moveAvoid()
{
    clVector3d a3;
    clVector3d b3;
    calcDirect(m_draw_look, m_line, &a3, nullptr, false);
    // Candidates are compared far ahead, at four times the far look-ahead: 1080 units with the
    // default 270.
    calcDirect(AVOID_REACH_FACTOR * m_draw_look, m_line, &b3, nullptr, false);
    m_avoid_points.push_back(b3);
    const stVector3 a = ToVector(a3);
    const stVector3 b = ToVector(b3);
    float reach = 0.0f;
    const stVector3 u = PlanUnit(m_pos, b, &reach);
    const int first = m_setup != nullptr ? m_setup->getEvasiveIndex() : 0;
    int freeChoice = -1;
    float freeAlign = 0.0f;
    int blockedChoice = -1;
    float blockedAlign = 0.0f;
    // Lines below the set-up's evasive index and the last line of the set are not used for
    // passing.
    for (int i = std::max(first, 0); i < lineNum_() - 1; ++i) {
        if (i == m_line || line_(i) == nullptr) {
            continue;
        }
        clVector3d c3;
        calcDirect(AVOID_REACH_FACTOR * m_draw_look, i, &c3, nullptr, false);
        m_avoid_points.push_back(c3);
        const stVector3 c = ToVector(c3);
        float across = 0.0f;
        const stVector3 bc = PlanUnit(b, c, &across);
        bool blocked = false;
        for (int k = 0; k < m_avoid_num && !blocked; ++k) {
            const stVector3 e = {m_avoid[static_cast<size_t>(k)].x, 0.0f, m_avoid[static_cast<size_t>(k)].z};
            const float onBc = PlanDot(nsVector::Sub(e, b), bc);
            const float onU = PlanDot(nsVector::Sub(e, m_pos), u);
            const float cosine = CosTo(u, m_pos, e);
            // A candidate is blocked by a vehicle that lies between the present line and the
            // candidate at the far aims, and that is either on the stretch up to the far aim or
            // alongside the rival.
            blocked = onBc > 0.0f && onBc < across &&
                      ((onU > 0.0f && onU < reach) || (cosine > BESIDE_COS_LOW && cosine < 0.0f));
        }
        const float align = PlanDot(PlanUnit(a, c), u);
        // Among the free lines the one that asks for the least change of direction wins; on a tie
        // the lower index stays.
        if (!blocked && align > 0.0f && (freeChoice < 0 || align > freeAlign)) {
            freeChoice = i;
            freeAlign = align;
        }
        // Kept in reserve for when no line is free: the straightest blocked line that still leads
        // clearly away from the present direction, its cosine being under 0.9.
        if (blocked && align > 0.0f && align < AVOID_FALLBACK_ALIGN && (blockedChoice < 0 || align > blockedAlign)) {
            blockedChoice = i;
            blockedAlign = align;
        }
    }
    // This is -1 when no line qualifies. changeLineTo_ then leaves no change pending, and
    // moveNormal stays on the current line.
    const int choice = freeChoice >= 0 ? freeChoice : blockedChoice;
    if (choice != m_line) {
        // moveSripstream and moveCrash come here without chkAvoid's test, so a running slide is
        // protected again; just the hold is renewed.
        if (m_change_line >= 0 && !m_line_arrived) {
            m_avoid_cnt = AVOID_HOLD;
            moveNormal();
            return;
        }
        changeLineTo_(choice);
    }
    m_avoid_cnt = AVOID_HOLD;
    moveNormal();
}

// Starts the slide to line n; an arrived change is completed first.
void clEnemy::changeLineTo_(int n)
{
    // An arrived change has to become the current line first, or the new slide would start from
    // the line already left.
    if (m_change_line >= 0) {
        m_line = m_change_line;
    }
    m_change_line = n;
    m_change_line_cnt = 1;
    m_line_arrived = false;
}

void clEnemy::setOtherCarPosture(const clMatrix* m, int kind, clVector3d dir, float speedKmh, float radius)
{
    if (m == nullptr || kind < 0 || kind >= NEAR_CAR_KIND_NUM) {
        return;
    }
    const stVector3 at = Translation(*m);
    if (kind == 0) {
        m_unseen = false;
        const clWorkSpace* ws = clWorkSpace::getInstance();
        if (ws != nullptr && !ws->isBattle() && ws->isStart() && !ws->isGoal()) {
            const stVector3 r = nsVector::Sub(m_pos, at);
            const float along = PlanDot(r, AxisZ(*m));
            const float squared = PlanLengthSq(r);
            // The rival is unseen when it is behind the player by more than about 61 units or
            // ahead by more than 2500. At 50 units behind, the square is 2500 and it still counts
            // as seen; at 100 it does not. updateDist then skips its moves.
            m_unseen = (along < BEHIND_PLAYER && squared > BEHIND_REACH_SQ) ||
                       (along >= BEHIND_PLAYER && squared > SIGHT_REACH_SQ);
        }
        // Until it is entered, the rival is carried along at its character's offset in the
        // player's frame. The translation is set last because copying the matrix has overwritten
        // it with the player's position.
        if (!isEntry()) {
            const stVector3 offset = {m_ofs_x, 0.0f, m_ofs_z};
            m->calcVector(&m_pos, &offset);
            m_posture = *m;
            m_spd_vec = {m->m[8], 0.0f, m->m[10]};
            SetTranslation(m_posture, m_pos);
        }
    }
    const clMatrix*& nearest = m_near_car[static_cast<size_t>(kind)];
    if (nearest == nullptr || PlanDistSq(at, m_pos) < PlanDistSq(Translation(*nearest), m_pos)) {
        // The pointer is kept, not a copy, so the caller's matrix must stay alive as long as the
        // entry is in use; the next registration of this kind reads through it.
        nearest = m;
    }
    float distance = 0.0f;
    const stVector3 r = PlanUnit(m_pos, at, &distance);
    const stVector3 e = PlanUnit({0.0f, 0.0f, 0.0f}, ToVector(dir));
    const float own = m_abs_spd * UNIT_TO_KMH;
    // The vehicle's velocity relative to the rival, in km/h. A rival at 150 behind a car at 60
    // gives -90 along its heading, whose square of 8100 passes the 900 limit; a car at 130 gives
    // 400 and is ignored.
    const stVector3 w = {e.x * speedKmh - m_spd_vec.x * own, 0.0f, e.z * speedKmh - m_spd_vec.z * own};
    if (PlanDot(m_spd_vec, w) < 0.0f && PlanLengthSq(w) > CLOSING_SPEED_SQ &&
        PlanDot(r, m_center_dir) > AHEAD_OF_CENTER && distance * distance < AVOID_REACH_SQ && m_avoid_num < AVOID_MAX) {
        m_avoid[static_cast<size_t>(m_avoid_num)] = {at.x, at.z, e.x * speedKmh, e.z * speedKmh,
                                                     radius > 0.0f ? radius : DEFAULT_RADIUS};
        m_avoid_num += 1;
    }
}

// --- the moves without a caller -------------------------------------------------------

void clEnemy::setChangeLine(int n)
{
    if (n == m_line || (m_change_line >= 0 && !m_line_arrived)) {
        return;
    }
    changeLineTo_(n);
}

void clEnemy::setChangeLine()
{
    // Steps to the next line and returns to 0 before the last one: with five lines, 3 is followed
    // by 0. Unlike the version with an argument, it also restarts a running slide.
    m_change_line = m_line + 1 < lineNum_() - 1 ? m_line + 1 : 0;
    m_line_arrived = false;
    m_change_line_cnt = 1;
}

bool clEnemy::runsLeftSide() const
{
    if (centerNum_() < 2) {
        return false;
    }
    const stVector3& c = center_(m_center_index);
    const stVector3& n = center_(m_center_index + 1);
    // The sign of the cross product tells the side: with the centre line running along +z, a rival
    // at greater x gives true. Exactly on the line gives false.
    return (m_pos.x - c.x) * (n.z - c.z) - (m_pos.z - c.z) * (n.x - c.x) > 0.0f;
}

// The first line with a segment near its point (`segmentsBehind` segments behind it, or
// the one just ahead) that `target` lies on becomes the change target; true when one
// does.
bool clEnemy::searchLineAt_(const stVector3& target, int segmentsBehind, bool ahead)
{
    for (int i = 0; i < lineNum_(); ++i) {
        const stCPULine* l = line_(i);
        if (l == nullptr) {
            continue;
        }
        const int idx = Wrap(*l, m_index_list[static_cast<size_t>(i)]);
        for (int s = 0; s < segmentsBehind; ++s) {
            // With `ahead` the segment leaving the index is tested; otherwise the search goes back
            // one segment at a time from the one ending at the index, stopping at point 0.
            const int from = ahead ? idx : std::max(idx - s - 1, 0);
            const int to = Wrap(*l, from + 1);
            const stVector3& p0 = At(*l, from).pos;
            const stVector3& p1 = At(*l, to).pos;
            const stVector3 seg = nsVector::Sub(p1, p0);
            if (PlanDot(nsVector::Sub(target, p0), seg) > 0.0f && PlanDot(nsVector::Sub(target, p1), seg) < 0.0f &&
                LineDistance(target, p0, At(*l, from).dir) < SEARCH_MARGIN) {
                // Finding the target on the current line, or during a slide, still returns true
                // but changes nothing.
                if (i != m_line && !(m_change_line >= 0 && !m_line_arrived)) {
                    changeLineTo_(i);
                }
                return true;
            }
        }
    }
    return false;
}

bool clEnemy::moveObstruct(bool)
{
    const clMatrix* player = m_near_car[0];
    if (m_unseen || player == nullptr) {
        return false;
    }
    const stVector3 at = Translation(*player);
    if (PlanDot(PlanUnit(m_pos, at), nsVector::HorizontalUnit(AxisZ(m_noroll_posture))) < MOVE_CONE_COS ||
        PlanDistSq(at, m_pos) > OBSTRUCT_REACH_SQ) {
        return false;
    }
    // The wait is loaded from the character's limit on the way into this behaviour and counted
    // down while it lasts; once it is used up, moveNormal refreshes the targets before the search.
    if (m_state == 4 || m_state == 5) {
        m_hit_wait -= 1;
        if (m_hit_wait < 0) {
            moveNormal();
        }
    } else {
        m_hit_wait = m_obs_limit;
    }
    return searchLineAt_(at, SEARCH_SEGMENTS, false);
}

bool clEnemy::moveSripstream()
{
    // The target kind comes from the character data and serves as an array index, so it is checked
    // before use.
    if (m_srp_target < 0 || m_srp_target >= NEAR_CAR_KIND_NUM) {
        return false;
    }
    const clMatrix* target = m_near_car[static_cast<size_t>(m_srp_target)];
    if (target == nullptr) {
        return false;
    }
    const stVector3 at = Translation(*target);
    const float squared = PlanDistSq(at, m_pos);
    if (PlanDot(PlanUnit(m_pos, at), nsVector::HorizontalUnit(AxisZ(m_noroll_posture))) < MOVE_CONE_COS ||
        squared > SRIP_REACH_SQ) {
        return false;
    }
    // Nearer than 200 units the rival pulls out to pass; from there up to 900 it looks for a line
    // that runs through the target.
    if (squared <= SRIP_AVOID_SQ) {
        moveAvoid();
        return true;
    }
    return searchLineAt_(at, 1, true);
}

void clEnemy::moveCrash()
{
    const clMatrix* player = m_near_car[0];
    // 8 units a frame are about 171 km/h; at or below that speed nothing happens.
    if (player == nullptr || m_abs_spd <= CRASH_SPEED) {
        return;
    }
    const stVector3 at = Translation(*player);
    const float cosine = PlanDot(PlanUnit(m_pos, at), nsVector::HorizontalUnit(AxisZ(m_noroll_posture)));
    if (PlanDistSq(at, m_pos) > CRASH_REACH_SQ || cosine < 0.0f) {
        return;
    }
    m_add_spd = true;
    // With the player within 40 degrees of straight ahead the rival moves to another line; farther
    // to the side it makes for the line whose reached point is nearest the player.
    if (cosine >= CRASH_AVOID_COS) {
        moveAvoid();
        return;
    }
    int nearest = -1;
    float best = 0.0f;
    for (int i = 0; i < lineNum_(); ++i) {
        const stCPULine* l = line_(i);
        if (l == nullptr) {
            continue;
        }
        const float d = PlanDistSq(At(*l, Wrap(*l, m_index_list[static_cast<size_t>(i)])).pos, at);
        if (nearest < 0 || d < best) {
            nearest = i;
            best = d;
        }
    }
    if (nearest >= 0 && nearest != m_line && !(m_change_line >= 0 && !m_line_arrived)) {
        changeLineTo_(nearest);
    }
    moveNormal();
}
