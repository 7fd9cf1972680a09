/*
 * Lays a textured quad on the road under each enabled caster that has a bike or car blob,
 * darkening what is already drawn there. For each kind, drawPasses opens a pass that sets the GL
 * state, walks the casters, computes one matrix each and draws the shared quad, then closes the
 * pass. A bike's matrix is rebuilt from its lean and two ground probes, while a car's is its own
 * matrix raised a little. m_open_pass ties the steps together: drawQuad_ and closePass_ index the
 * quads with it, so they need a pass to be open.
 */
#include "effect/clShadowPolyManager.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clMeshVBO.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "common/math/VectorOps.h"
#include "effect/ProjectorMath.h"
#include "effect/clShadow.h"
#include "race/coll/clGroundColl.h"

using nsSystem::nsMath::clMatrix44f;
using namespace nsVector;

namespace {

constexpr float HALF_WIDTH = 7.0f;
constexpr float HALF_LENGTH = 23.0f;
// Distance of each ground probe from the blob's centre at scale 1, so the slope is measured over 4
// units.
constexpr float PROBE = 2.0f;
constexpr float DEGREES = 57.29577951308232f;
// The blend keeps one minus alpha of the road's colour, so untextured areas of a quad would keep
// 30 percent of it.
constexpr float BLOB_ALPHA = 0.7f;
constexpr int TRIANGLE_LIST = 2;

// A zero vector comes back unchanged, which avoids a division by its length.
stVector3 Normalised(const stVector3& v) { return Length(v) > 0.0f ? Unit(v) : v; }

// Matrices are column-major, so column 3 is the translation. The fourth element of the column is
// left as it was, and the caller must start from an identity.
void SetColumn(clMatrix44f& m, int column, const stVector3& v)
{
    m.m[column * 4] = v.x;
    m.m[column * 4 + 1] = v.y;
    m.m[column * 4 + 2] = v.z;
}

// The ground's height and normal under `probe`; its own height and straight up where
// there is none.
void Ground(const stVector3& probe, float* height, stVector3* normal)
{
    *height = probe.y;
    *normal = {0.0f, 1.0f, 0.0f};
    // The fallback values are written first and the result is ignored, so a miss needs no branch
    // here.
    clGroundColl::chkPoint(&probe, height, normal, nullptr);
}

std::unique_ptr<clMeshVBO> BuildQuad()
{
    clVector3 vertices[4] = {{HALF_WIDTH, 0.0f, HALF_LENGTH},
                             {-HALF_WIDTH, 0.0f, HALF_LENGTH},
                             {-HALF_WIDTH, 0.0f, -HALF_LENGTH},
                             {HALF_WIDTH, 0.0f, -HALF_LENGTH}};
    clVector2 uv[4] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    // Two triangles share the diagonal from corner 0 to corner 2.
    unsigned short indices[6] = {0, 1, 2, 2, 3, 0};
    auto quad = std::make_unique<clMeshVBO>();
    quad->setAttribute(MESH_POSITION | MESH_TEXTURE0 | MESH_INDEX);
    quad->setVertexList(vertices, 4);
    quad->setTextureList(0, uv, 4);
    quad->setIndexList(indices, 6);
    quad->addPrimitive(TRIANGLE_LIST, 6);
    quad->transfer(true);
    return quad;
}

}  // namespace

// Shift in world units at scale 1 for a bike lying flat; smaller leans take a proportional part.
const float clShadowPolyManager::RollSide[BIKE_TYPES] = {2.0f, 2.0f, 4.0f, 2.0f, 6.0f};
// The scales multiply the 14 by 46 quad: the sixth row gives a blob 35 wide and 62.1 long.
const clShadowPolyManager::stOffset clShadowPolyManager::OffsetList[MODEL_TYPES] = {
    {0.0f, 1.8f, 1.02f, 0.6f}, {0.0f, 0.9f, 1.08f, 0.7f},  {0.0f, 3.3f, 1.2f, 0.5f},
    {0.0f, 1.7f, 1.2f, 0.5f},  {0.0f, 3.5f, 1.32f, 0.7f},  {0.0f, 0.0f, 2.5f, 1.35f},
    {0.0f, 0.0f, 2.6f, 1.55f}, {0.0f, 0.0f, 2.15f, 1.05f}, {0.0f, 0.0f, 2.5f, 1.35f},
};

clShadowPolyManager::clShadowPolyManager()
{
    const char* const names[PASS_NUM] = {BikeTexture, CarTexture};
    for (int pass = 0; pass < PASS_NUM; ++pass) {
        m_textures[pass] = clMMTEXCTRL::setTexture(TEXTURE_DIR, names[pass], false);
        m_quads[pass] = BuildQuad();
    }
}

clShadowPolyManager::~clShadowPolyManager()
{
    for (int texture : m_textures) {
        if (texture >= 0) {
            clMMTEXCTRL::releaseTexture(texture);
        }
    }
}

// The offset is on the right, so it acts in the blob's own axes: the quad is scaled first and then
// moved. The move itself is not multiplied by scale. Type 0 at scale 1 has a half-length of 23 *
// 0.6 = 13.8 and moves 1.8 along z, so it reaches from -12 to 15.6. The type must be 0..8, as it
// is not checked.
clMatrix44f clShadowPolyManager::placed_(const clMatrix44f& blob, int type, float scale)
{
    const stOffset& row = OffsetList[type];
    clMatrix44f offset = clMatrix44f::identity();
    offset.m[0] = scale * row.scaleX;
    offset.m[10] = scale * row.scaleZ;
    offset.m[12] = row.x;
    offset.m[14] = row.z;
    return blob * offset;
}

// Reads the bike's x, y and z axes from columns 0, 1 and 2. The type indexes RollSide too, so it
// must be 0..4 here, a narrower range than placed_ accepts.
clMatrix44f clShadowPolyManager::BikeBlobMatrix(const clMatrix44f& matrix, int type, float scale)
{
    const float* m = matrix.m;
    const stVector3 forward = Normalised({m[8], m[9], m[10]});
    stVector3 side = Normalised({m[0], 0.0f, m[2]});
    // The expression is the height of up cross forward, positive when the bike's x axis points
    // upward and the bike therefore leans toward -x. Flipping side then makes it point to the
    // lowered side. With forward (0, 0, 1) and up (0.5, 0.87, 0) it is -0.5, and side stays toward
    // +x.
    if (m[8] * m[6] - m[10] * m[4] > 0.0f) {
        side = Scale(side, -1.0f);
    }
    // Angle of the bike's up axis above the horizon. The floor of 0.0001 keeps an upright bike
    // from dividing by zero.
    const float elevation = std::atan(m[5] / std::max(std::sqrt(m[4] * m[4] + m[6] * m[6]), 0.0001f)) * DEGREES;
    // About 0 upright and 1 lying flat. At 45 degrees it is 0.5, so type 2 with its roll of 4
    // shifts by 2 units at scale 1.
    const float lean = (90.0f - elevation) / 90.0f;
    const float shift = RollSide[type] * lean * scale;
    const stVector3 centre = {m[12] + shift * side.x, m[13], m[14] + shift * side.z};
    const stVector3 front = Add(centre, Scale(forward, PROBE * scale));
    const stVector3 back = Sub(centre, Scale(forward, PROBE * scale));
    float frontHeight = 0.0f;
    float backHeight = 0.0f;
    stVector3 frontNormal;
    stVector3 backNormal;
    Ground(front, &frontHeight, &frontNormal);
    Ground(back, &backHeight, &backNormal);
    // Uses the ground heights instead of the probes' own, so the blob follows the road's slope and
    // not the bike's pitch.
    const stVector3 along = Normalised({front.x - back.x, frontHeight - backHeight, front.z - back.z});
    // Back plus half the difference is the mean of the two normals.
    const stVector3 normal = Normalised(Add(backNormal, Scale(Sub(frontNormal, backNormal), 0.5f)));
    // On flat ground facing +z this gives -x, and column 1 becomes -y. The quad is thus turned
    // over, which is why the pass must draw with culling off.
    const stVector3 across = Cross(along, normal);
    clMatrix44f blob = clMatrix44f::identity();
    SetColumn(blob, 0, across);
    SetColumn(blob, 1, Cross(along, across));
    SetColumn(blob, 2, along);
    // Mean ground height plus the lift: probes at 10 and 8 put the blob at 9.3.
    SetColumn(blob, 3, {centre.x, backHeight + (frontHeight - backHeight) * 0.5f + BIKE_LIFT, centre.z});
    return placed_(blob, type, scale);
}

clMatrix44f clShadowPolyManager::CarBlobMatrix(const clMatrix44f& matrix, int type)
{
    clMatrix44f raised = matrix;
    raised.m[13] += CAR_LIFT;
    return placed_(raised, type, 1.0f);
}

// Uses the matrix as given, without the lean shift or ground fit of BikeBlobMatrix. The check also
// keeps drawQuad_ from indexing with -1.
void clShadowPolyManager::draw(const clMatrix44f& matrix, enBikeModelType type, float scale)
{
    if (m_open_pass >= 0) {
        drawQuad_(placed_(matrix, type, scale));
    }
}

// The pass is the outer loop so that texture, state and quad are set once for each kind rather
// than once for each caster.
void clShadowPolyManager::drawPasses(const std::vector<clShadow*>& casters)
{
    for (int pass = PASS_BIKE; pass < PASS_NUM; ++pass) {
        openPass_(pass);
        for (const clShadow* caster : casters) {
            if (!caster->m_enable) {
                continue;
            }
            if (pass == PASS_BIKE && caster->hasBikeBlob()) {
                drawQuad_(BikeBlobMatrix(caster->getMatrix(), caster->getModelType(), caster->m_blob_scale));
            } else if (pass == PASS_CAR && caster->hasCarBlob()) {
                drawQuad_(CarBlobMatrix(caster->getMatrix(), caster->getModelType()));
            }
        }
        closePass_();
    }
}

void clShadowPolyManager::openPass_(int pass)
{
    glDisable(GL_CULL_FACE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glpackDepthFunc(GL_LEQUAL);
    glpackDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glpackActiveTexture(GL_TEXTURE0);
    const int slot = m_textures[pass];
    // Without a usable texture the quads are still drawn, as plain rectangles of constant alpha.
    const bool loaded = slot >= 0 && mm_control_texture != nullptr && mm_control_texture[slot].texture != 0;
    if (loaded) {
        glEnable(GL_TEXTURE_2D);
        glpackBindTexture(GL_TEXTURE_2D, mm_control_texture[slot].texture);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glEnable(GL_BLEND);
    // The source colour is dropped and the road is multiplied by one minus alpha, so only the
    // texture's alpha shapes the blob.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, BLOB_ALPHA);
    m_quads[pass]->setup();
    m_open_pass = pass;
}

void clShadowPolyManager::closePass_()
{
    m_quads[m_open_pass]->cancel();
    // Must follow cancel, which still needs the index of the open quad.
    m_open_pass = -1;
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    // The alpha test stays enabled, but GL_ALWAYS lets every fragment through.
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Multiplies onto the current matrix, so the camera's view must already be there; push and pop
// keep it intact for the next caster.
void clShadowPolyManager::drawQuad_(const clMatrix44f& model)
{
    glpackPushMatrix();
    glpackMultMatrixf(model.m);
    m_quads[m_open_pass]->draw();
    glpackPopMatrix();
}
