#pragma once

#include <array>
#include <vector>

// The road of a course of the tree as a rider meets it, in plan view: a ring
// TreeRoadHalfWidth each side of the course's racing loop (TreeLineLoop), and a straight
// lead-in as wide along the loop's tangent at the goal line, from behind every start that
// lies on it up to the goal line, where it runs into the ring. The tutorial's course has
// a straight of its own, apart from the ring: TREE_TUTORIAL_HALF_WIDTH each side of the
// tutorial's start heading (TUTORIAL_START), from half a piece behind the start to
// TREE_TUTORIAL_ROAD ahead of it. The course's ground is that road and nothing else, and
// walls stand on all its edges, so that a rider who misses a bend scrapes along a wall and
// never leaves the course.

// Half the course's goal line, which spans the road: a rider anywhere on the road at the
// goal line crosses the line itself, and so counts its lap.
float TreeRoadHalfWidth(int course);
// The ring and its edges are polygons of this many sides.
constexpr int TREE_RING_SIDES = 120;
// The lead-in reaches this far behind the farthest start on it.
constexpr float TREE_LEAD_IN_REACH = 400.0f;
// The tutorial's straight reaches this far ahead of its start, and is this wide each side,
// so that the tutorial's ghost, weaving and drifting some 120 units aside over the 1700 it
// rides, keeps the bike off its walls.
constexpr float TREE_TUTORIAL_ROAD = 3500.0f;
constexpr float TREE_TUTORIAL_HALF_WIDTH = 400.0f;

struct stPlanPoint {
    float x, z;
};
// A piece of road: its four corners in order round it.
using tRoadPiece = std::array<stPlanPoint, 4>;
// A straight run of the road's edge, from a to b.
struct stRoadSide {
    stPlanPoint a, b;
};

// The pieces that together make the course's road: the ring's, then the lead-in's (the
// two overlap where the lead-in runs into the ring), then the tutorial's straight's.
std::vector<tRoadPiece> TreeRoadPieces(int course);
// The edges of the road in straight runs: the ring's inner edge, then the outer edge round
// the ring and the lead-in, then the edge round the tutorial's straight, each in order
// round it. They lie on the pieces' own edges, so that a step leaving the road crosses
// one, and the road lies on the side (-dz, dx) of every run (dx, dz) from a to b: the side
// an upright wall built along it faces (UprightWall).
std::vector<stRoadSide> TreeRoadSides(int course);
