#include "race/coll/clPlaneHitManager.h"

#include <algorithm>
#include <cmath>

#include "common/gl/GLInclude.h"

namespace {

stVector3 Sub(const stVector3& a, const stVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
stVector3 Add(const stVector3& a, const stVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
stVector3 Scale(const stVector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
float Dot(const stVector3& a, const stVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
stVector3 Cross(const stVector3& a, const stVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The unit vector along `v`; a vector of no length stays zero.
stVector3 Unit(const stVector3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? Scale(v, 1.0f / length) : stVector3{0.0f, 0.0f, 0.0f};
}

}  // namespace

// One plane with what the test needs worked out once: the normal (the cross product of
// the unit edge directions from vertex 0, not made unit again), the plane constant, the
// edge vectors and the plan-view bounds.
struct clPlaneHitManager::clPlaneHit {
    explicit clPlaneHit(const stPlane& plane);

    stVector3 vertex[4];
    int vertexNum;
    stVector3 normal;
    float planeConst;
    stVector3 edge[4];
    float minX, maxX, minZ, maxZ;
};

// A vertex count outside 1..4 would read past the four vertices: it is held within them.
clPlaneHitManager::clPlaneHit::clPlaneHit(const stPlane& plane)
    : vertex{plane.vertex[0], plane.vertex[1], plane.vertex[2], plane.vertex[3]},
      vertexNum(std::clamp(plane.vertexNum, 1, 4)),
      normal(Cross(Unit(Sub(vertex[1], vertex[0])), Unit(Sub(vertex[2], vertex[0])))),
      planeConst(Dot(normal, vertex[0])),
      edge{},
      minX(vertex[0].x),
      maxX(vertex[0].x),
      minZ(vertex[0].z),
      maxZ(vertex[0].z)
{
    for (int i = 0; i < vertexNum; ++i) {
        edge[i] = Sub(vertex[(i + 1) % vertexNum], vertex[i]);
    }
    for (int i = 1; i < vertexNum; ++i) {
        minX = std::min(minX, vertex[i].x);
        maxX = std::max(maxX, vertex[i].x);
        minZ = std::min(minZ, vertex[i].z);
        maxZ = std::max(maxZ, vertex[i].z);
    }
}

namespace {

// The manager made by `create`.
using tStore = teSingletonStore<clPlaneHitManager>;

}  // namespace

void clPlaneHitManager::create(const stPlaneHeader& list, int more) { tStore::create(list, more); }

void clPlaneHitManager::destroy() { tStore::destroy(); }

clPlaneHitManager::clPlaneHitManager(const stPlaneHeader& list, int more)
{
    m_planes.reserve(static_cast<std::size_t>(std::max(list.num, 0)) + static_cast<std::size_t>(std::max(more, 0)));
    for (int i = 0; i < list.num; ++i) {
        addPlane(list.plane[i]);
    }
}

clPlaneHitManager::~clPlaneHitManager() = default;

int clPlaneHitManager::addPlane(const stPlane& plane)
{
    m_planes.push_back(std::make_unique<clPlaneHit>(plane));
    return 1;
}

bool clPlaneHitManager::chk(const stVector3& start, const stVector3& end, stVector3& hit, stVector3& normal) const
{
    return chkLoop_(start, end, hit, normal);
}

// The first plane in the list that the segment enters against its facing answers, not
// the nearest: the lists are short runs of barrier that a step crosses at most once.
bool clPlaneHitManager::chkLoop_(const stVector3& start, const stVector3& end, stVector3& hit, stVector3& normal) const
{
    const stVector3 d = Sub(end, start);
    const float minX = std::min(start.x, end.x);
    const float maxX = std::max(start.x, end.x);
    const float minZ = std::min(start.z, end.z);
    const float maxZ = std::max(start.z, end.z);
    for (const std::unique_ptr<clPlaneHit>& entry : m_planes) {
        const clPlaneHit* p = entry.get();
        if (p == nullptr || minZ > p->maxZ || p->minZ > maxZ || p->minX > maxX || minX > p->maxX) {
            continue;
        }
        const float dn = Dot(d, p->normal);
        if (dn > 0.0f) {
            continue;
        }
        const float s1 = Dot(Sub(start, p->vertex[0]), p->normal);
        const float s2 = Dot(Sub(end, p->vertex[0]), p->normal);
        if ((s1 > 0.0f && s2 > 0.0f) || (s1 < 0.0f && s2 < 0.0f)) {
            continue;
        }
        bool outside = false;
        for (int i = p->vertexNum - 1; i >= 0 && !outside; --i) {
            outside = Dot(Sub(start, p->vertex[i]), Cross(d, p->edge[i])) > 0.0f;
        }
        if (outside) {
            continue;
        }
        const float t = dn != 0.0f ? (p->planeConst - Dot(start, p->normal)) / dn : 0.0f;
        const stVector3 along = Scale(d, t);
        hit = Sub(Add(start, along), Scale(Unit(along), 2.0f));
        normal = Scale(p->normal, -1.0f);
        return true;
    }
    return false;
}

void clPlaneHitManager::draw() const
{
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
    for (const std::unique_ptr<clPlaneHit>& p : m_planes) {
        if (p == nullptr || p->vertexNum < 2) {
            continue;
        }
        glBegin(p->vertexNum == 2 ? GL_LINES : p->vertexNum == 3 ? GL_TRIANGLES : GL_QUADS);
        for (int i = p->vertexNum - 1; i >= 0; --i) {
            glVertex3f(p->vertex[i].x, p->vertex[i].y, p->vertex[i].z);
        }
        glEnd();
    }
    glPopAttrib();
}
