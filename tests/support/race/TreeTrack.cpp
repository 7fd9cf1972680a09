#include "tests/support/race/TreeTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "race/TutorialStart.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/race/DataTree.h"

namespace {

// The straight runs of road are laid in pieces no longer than this.
constexpr double STRAIGHT_PIECE = 200.0;
// The tutorial's straight begins this far behind its start, so that in whole pieces up to
// TREE_TUTORIAL_ROAD the start lies in the middle of the first: off the edges two pieces
// share, where a point may be rounded off both. Its back corners, nearest the ring, then
// stand 500 units or more off the ring's outer wall.
constexpr double TUTORIAL_ROAD_BACK = STRAIGHT_PIECE / 2.0;

// A closed edge: its corners in order, the last joined to the first.
using tRoadEdge = std::vector<stPlanPoint>;

// The course's road seen from the goal line's middle: `along` the way the loop runs
// there, `across` towards the loop's centre.
class clGoalFrame {
public:
    explicit clGoalFrame(int course) : m_half_width(TreeRoadHalfWidth(course))
    {
        const stTreeLoop loop = TreeLineLoop(course);
        m_centre_x = loop.x;
        m_centre_z = loop.z;
        m_radius = loop.radius;
        m_start_angle = loop.startAngle;
    }

    double halfWidth() const { return m_half_width; }

    // The point `s` along and `u` across from the goal line's middle.
    stPlanPoint at(double s, double u) const
    {
        const double c = std::cos(m_start_angle);
        const double n = std::sin(m_start_angle);
        const double x = m_centre_x + (m_radius - u) * c - s * n;
        const double z = m_centre_z + (m_radius - u) * n + s * c;
        return {static_cast<float>(x), static_cast<float>(z)};
    }
    // Where (x, z) lies: along and across.
    std::array<double, 2> place(double x, double z) const
    {
        const double c = std::cos(m_start_angle);
        const double n = std::sin(m_start_angle);
        const double dx = x - (m_centre_x + m_radius * c);
        const double dz = z - (m_centre_z + m_radius * n);
        return {-dx * n + dz * c, -(dx * c + dz * n)};
    }
    // Corner `k` of the ring's polygon at `offset` outside the loop, counted round the
    // loop from the goal line. The corners lie half a side off the goal line, and so off
    // every point of the tree's lines, which lie at whole fractions of the loop from it: a
    // point on an edge two pieces share may be rounded off both.
    stPlanPoint ring(int k, double offset) const
    {
        const double angle = m_start_angle + 2.0 * std::numbers::pi * (k + 0.5) / TREE_RING_SIDES;
        const double r = m_radius + offset;
        return {static_cast<float>(m_centre_x + r * std::cos(angle)),
                static_cast<float>(m_centre_z + r * std::sin(angle))};
    }

private:
    double m_half_width;
    double m_centre_x;
    double m_centre_z;
    double m_radius;
    double m_start_angle;
};

// How far the lead-in reaches behind the goal line: past every start that lies across it
// behind the goal line.
double LeadInLength(const clGoalFrame& frame, int course)
{
    double farthest = 0.0;
    for (const stTreeStart& start : TreeCourseStarts(course)) {
        const auto [along, across] = frame.place(start.x, start.z);
        if (along < 0.0 && std::fabs(across) < frame.halfWidth()) {
            farthest = std::max(farthest, -along);
        }
    }
    return farthest + TREE_LEAD_IN_REACH;
}

// The point of the segment from a to b where its place's coordinate `axis` (0 along,
// 1 across) is `value`.
stPlanPoint Crossing(const clGoalFrame& frame, const stPlanPoint& a, const stPlanPoint& b, int axis, double value)
{
    const std::array<double, 2> pa = frame.place(a.x, a.z);
    const std::array<double, 2> pb = frame.place(b.x, b.z);
    const double t = (pa[axis] - value) / (pa[axis] - pb[axis]);
    return frame.at(pa[0] + t * (pb[0] - pa[0]), pa[1] + t * (pb[1] - pa[1]));
}

// The ring's outer edge round from the goal line to where, coming round to the goal line
// again, it runs into the lead-in's inner side: from its crossing of the goal line's place
// (just inside the lead-in's end) through its corners to that point.
tRoadEdge OuterRingEdge(const clGoalFrame& frame)
{
    const double w = frame.halfWidth();
    const int last = TREE_RING_SIDES - 1;
    tRoadEdge edge = {Crossing(frame, frame.ring(last, w), frame.ring(0, w), 0, 0.0)};
    for (int k = 0; k < last; ++k) {
        const stPlanPoint corner = frame.ring(k, w);
        edge.push_back(corner);
        const stPlanPoint next = frame.ring(k + 1, w);
        if (k >= TREE_RING_SIDES / 2 && frame.place(next.x, next.z)[1] < w) {
            edge.push_back(Crossing(frame, corner, next, 1, w));
            break;
        }
    }
    return edge;
}

// The tutorial's straight in plan view: `along` its heading from the tutorial's start,
// `across` to the left of it.
stPlanPoint TutorialPlace(double along, double across)
{
    const double heading = TUTORIAL_START.direction * std::numbers::pi / 180.0;
    const double fx = std::sin(heading);
    const double fz = std::cos(heading);
    return {static_cast<float>(TUTORIAL_START.x + along * fx - across * fz),
            static_cast<float>(TUTORIAL_START.z + along * fz + across * fx)};
}

// The pieces of a straight run of road from `from` to `to` along and `w` each side across,
// where `at(along, across)` places a point and across is to the left of along.
template <class tAt>
void AppendStraight(std::vector<tRoadPiece>& pieces, const tAt& at, double from, double to, double w)
{
    const int count = static_cast<int>(std::ceil((to - from) / STRAIGHT_PIECE));
    for (int i = 0; i < count; ++i) {
        const double s0 = from + (to - from) * i / count;
        const double s1 = from + (to - from) * (i + 1) / count;
        pieces.push_back({at(s0, -w), at(s1, -w), at(s1, w), at(s0, w)});
    }
}

}  // namespace

float TreeRoadHalfWidth(int course)
{
    const float* goal = nsSetUp::goal_line_list[course];
    return std::hypot(goal[2] - goal[0], goal[3] - goal[1]) / 2.0f;
}

std::vector<tRoadPiece> TreeRoadPieces(int course)
{
    const clGoalFrame frame(course);
    const double w = frame.halfWidth();
    std::vector<tRoadPiece> pieces;
    for (int k = 0; k < TREE_RING_SIDES; ++k) {
        pieces.push_back({frame.ring(k, -w), frame.ring(k, w), frame.ring(k + 1, w), frame.ring(k + 1, -w)});
    }
    const auto goalPlace = [&frame](double along, double across) { return frame.at(along, across); };
    AppendStraight(pieces, goalPlace, -LeadInLength(frame, course), 0.0, w);
    if (course == TUTORIAL_START.course) {
        AppendStraight(pieces, TutorialPlace, -TUTORIAL_ROAD_BACK, TREE_TUTORIAL_ROAD, TREE_TUTORIAL_HALF_WIDTH);
    }
    return pieces;
}

std::vector<stRoadSide> TreeRoadSides(int course)
{
    const clGoalFrame frame(course);
    const double w = frame.halfWidth();
    // The inner edge against the loop's way round, so that the road lies outside it.
    tRoadEdge inner;
    for (int k = TREE_RING_SIDES; k > 0; --k) {
        inner.push_back(frame.ring(k, -w));
    }
    // The outer edge: the lead-in's outer side up to its end at the goal line, round the
    // ring to the lead-in's inner side and back down it, and across the lead-in's far end.
    const double length = LeadInLength(frame, course);
    tRoadEdge outer = {frame.at(-length, -w), frame.at(0.0, -w)};
    const tRoadEdge ring = OuterRingEdge(frame);
    outer.insert(outer.end(), ring.begin(), ring.end());
    outer.push_back(frame.at(-length, w));
    std::vector<tRoadEdge> edges = {inner, outer};
    if (course == TUTORIAL_START.course) {
        // Round the tutorial's straight with the road on the left of every run.
        const double back = -TUTORIAL_ROAD_BACK;
        const double ahead = TREE_TUTORIAL_ROAD;
        const double side = TREE_TUTORIAL_HALF_WIDTH;
        edges.push_back({TutorialPlace(back, -side), TutorialPlace(ahead, -side), TutorialPlace(ahead, side),
                         TutorialPlace(back, side)});
    }
    std::vector<stRoadSide> sides;
    for (const tRoadEdge& edge : edges) {
        for (std::size_t i = 0; i < edge.size(); ++i) {
            sides.push_back({edge[i], edge[(i + 1) % edge.size()]});
        }
    }
    return sides;
}
