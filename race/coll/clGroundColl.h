#pragma once

#include "common/math/stVector3.h"
#include "race/coll/GroundGrid.h"

// A plan-view segment: from (x1, z1) to (x2, z2).
struct stLine {
    float x1, z1, x2, z2;
};

// The ground and the walls of the course grids, asked by everything that moves in a
// race several times a frame: the height and facing of the ground under a point, its
// surface bits, and whether a step runs into a wall. The static queries work on the two
// installed grids, which every race, menu and scene sequence sets up before it makes
// anything that moves; none of them allocates.
//
// With no grid installed the queries answer false (leaving their outputs alone) and a
// collider is off the grid (not grounded, no walls).
//
// An object is a two-sample collider: a position and the one before it, each placed on
// the ground, and the result of the last wall test of the step between them.
class clGroundColl {
public:
    // Installs grid 0 (the course's) and grid 1 (a second grid that only `chkPoint2`
    // reads); either may be null. They stay until the next call.
    static void setGround(stGroundCollHeader* grid0, stGroundCollHeader* grid1);

    // True when a triangle of grid 0 lies under the point in plan view: the first one in
    // its cell's order gives the plane's height there, its normal and its surface bits
    // (normal and attribute may be null). Outputs untouched when false.
    static bool chkPoint(const stVector3* point, float* height, stVector3* normal, unsigned long* attribute);
    // As `chkPoint` without the bits, trying grid 0 and then grid 1.
    static bool chkPoint2(const stVector3* point, float* height, stVector3* normal);
    // The highest ground at or below the point raised by `allowance`; when all ground
    // under the point lies above that, the ground nearest to it in height (a later
    // triangle wins a tie in either case). With grid 0 installed the height is first set
    // to -100000, which stays when no ground is found; the point is read after that, so a
    // caller passing the point's own y as the height searches from -100000. Without grid
    // 0 the height is untouched.
    static bool chkPointHeightDifference(const stVector3* point, float allowance, float* height, stVector3* normal,
                                         unsigned long* attribute);
    // True when the step from `from` to `to` runs into a wall: a wall plane of the plane
    // manager (when one exists) or, only when `to` has no ground, a wall of the grid.
    // `hit` is then where the mover is to stop, at the ground's height there, and `normal`
    // the wall's normal; both untouched when false. Either wall's crossing is pulled 2
    // units back towards `from` (for a grid wall onto the ground there, else to `from`):
    // a mover left on the wall's own line could cross it unseen on its next step, the
    // crossing being rounded to either side.
    static bool chk2Point(const stVector3* from, const stVector3* to, stVector3* hit, stVector3* normal);
    // Adds every triangle of grid 0 whose attribute has bit 31 set (once per cell that
    // lists it) to the plane manager's walls; the number added, or -1 without a manager.
    static int createWall();

    // Both samples at the position, sample 0 grounded there.
    clGroundColl(float x, float y, float z);
    void init(float x, float y, float z);
    // The previous sample becomes the other one; the new current one is placed at the
    // position and grounded there. Returns whether it found ground.
    bool setPosition(float x, float y, float z);
    // Whether the step from the previous to the current sample crosses a wall edge of
    // either sample's triangle or a wall of either sample's cell; on a crossing the wall
    // normal and the hit position (x and z) are kept.
    bool chkWall();
    // Puts the current sample 2 units back from the wall hit, towards the previous one,
    // and grounds it there; where that has no ground, back at the previous sample.
    // Returns whether it found ground (false, moving nothing, for a step of no length).
    bool stop();

    const stVector3& getPos() const { return current_().pos; }
    float getPosX() const { return current_().pos.x; }
    float getPosY() const { return current_().pos.y; }
    float getPosZ() const { return current_().pos.z; }
    bool getFlag() const { return current_().onGround; }
    stGroundCollPlane* getGrdPlane() const { return current_().plane; }
    // The current triangle's surface bits, 0 with none.
    unsigned long getGrdAtrb() const;
    const stVector3& getWallNormal() const { return m_wallNormal; }
    const stVector3& getWallHitPos() const { return m_wallHitPos; }

private:
    struct stSample {
        stGroundColl* cell;        // null off the grid
        stGroundCollPlane* plane;  // the triangle under the position, null when none
        stVector3 pos;
        bool onGround;
    };

    static bool chkLineCross_(const stLine& step, const stLine& wall, stVector3& hit);
    bool chkPlaneWall_(const stGroundCollPlane* plane, const stLine& step);
    bool chkBlockWall_(const stGroundColl* cell, const stLine& step);
    static bool chkGround_(stSample& sample, float x, float y, float z);
    const stSample& current_() const { return m_sample[m_current]; }

    static inline stGroundCollHeader* sm_headlist[2] = {nullptr, nullptr};

    stSample m_sample[2];
    int m_current = 0;
    stVector3 m_wallNormal = {0.0f, 0.0f, 0.0f};
    stVector3 m_wallHitPos = {0.0f, 0.0f, 0.0f};
};
