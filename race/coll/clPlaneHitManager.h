#pragma once

#include <memory>
#include <vector>

#include "common/math/stVector3.h"
#include "common/system/teSingleton.h"

// The upright wall planes that two courses have beside their ground grid, tested against
// a moving segment. Exists only while a sequence on such a course runs: it creates the
// manager from the course's list and deletes it at its end.
class clPlaneHitManager {
public:
    // One plane as a course lists it or a caller builds it: up to four vertices.
    struct stPlane {
        stVector3 vertex[4];
        int vertexNum;  // 1..4; the stored lists hold 3
    };
    // A course's list: its planes, then one all-zero plane of count 3 that `num` excludes.
    struct stPlaneHeader {
        stPlane* plane;
        int num;
    };

    static clPlaneHitManager* getInstance() { return teSingleton<clPlaneHitManager>::getInstance(); }
    // Creates the manager from `list` with room for `more` planes, unless one exists; the
    // manager made here is kept until `destroy`.
    static void create(const stPlaneHeader& list, int more);
    // Deletes the manager that `create` made, if any.
    static void destroy();

    clPlaneHitManager(const stPlaneHeader& list, int more);
    ~clPlaneHitManager();

    // Appends a plane; returns 1.
    int addPlane(const stPlane& plane);
    // True when the segment from `start` to `end` passes through a plane, against its
    // facing: the first such plane in the list answers with the crossing pulled 2 units
    // back towards `start` and the plane's reversed normal. Outputs untouched otherwise.
    bool chk(const stVector3& start, const stVector3& end, stVector3& hit, stVector3& normal) const;
    // Developer view: every plane in translucent red.
    void draw() const;

private:
    struct clPlaneHit;
    bool chkLoop_(const stVector3& start, const stVector3& end, stVector3& hit, stVector3& normal) const;
    teSingletonRegistration<clPlaneHitManager> m_registration{this};
    std::vector<std::unique_ptr<clPlaneHit>> m_planes;
};
