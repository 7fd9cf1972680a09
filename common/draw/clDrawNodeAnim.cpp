/*
 * Poses one node in two steps: setMotion changes the stored rotation, scale and translation, and
 * effectMotion then rebuilds m_matrix from them. Skinning comes after both, since setBone uses the
 * bone's model matrix as it stands at the call. Rest and bind matrices are taken from the file's
 * record once, in the constructor.
 */
#include "common/draw/clDrawNodeAnim.h"

#include <cmath>

#include "common/draw/clDrawMesh.h"
#include "common/draw/clDrawObject.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// A singular matrix (a zero scale in the file) has no inverse; the identity stands in,
// so that skinning stays finite.
clMatrix44f InverseOrIdentity(const clMatrix44f& matrix)
{
    clMatrix44f inverse = clMatrix44f::identity();
    matrix.inverse(&inverse);
    return inverse;
}

}  // namespace

clDrawNodeAnim::clDrawNodeAnim(clDrawObject* object, clDrawNode* parent, const MDLNode* node, bool animated)
    : clDrawNode(object, parent, node, animated)
{
    if (object == nullptr || node == nullptr) {
        return;
    }
    const MDLTransform rest = node->transform();
    m_rest_matrix = clMatrix44f::from(rest.matrix().data());
    m_rest_inverse = InverseOrIdentity(m_rest_matrix);
    m_bind_inverse = InverseOrIdentity(clMatrix44f::from(node->bindTransform().matrix().data()));
    m_rotation = quaternion(rest.rotate);
    m_scale = rest.scale;
    m_translate = rest.translate;
    // Registration belongs in this body, not in the base constructor: link finds animated nodes
    // with dynamic_cast, which sees this type only once the base part is finished.
    object->link(*node, this);
}

clDrawNodeAnim::tQuaternion clDrawNodeAnim::quaternion(const std::array<float, 3>& rotate)
{
    // The half angles are negated because poseMatrix lays out the transpose of the usual
    // quaternion matrix, and the two cancel. 90° about z gives (0.707, 0, 0, -0.707); at unit
    // scale m[1] is then -2·w·z = 1, so +x turns to +y.
    const float sx = std::sin(-rotate[0] / 2.0f);
    const float cx = std::cos(-rotate[0] / 2.0f);
    const float sy = std::sin(-rotate[1] / 2.0f);
    const float cy = std::cos(-rotate[1] / 2.0f);
    const float sz = std::sin(-rotate[2] / 2.0f);
    const float cz = std::cos(-rotate[2] / 2.0f);
    return {
        cx * cy * cz - sx * sy * sz,
        sx * cy * cz + cx * sy * sz,
        cx * sy * cz - sx * cy * sz,
        sx * sy * cz + cx * cy * sz,
    };
}

clMatrix44f clDrawNodeAnim::poseMatrix(const tQuaternion& q, const std::array<float, 3>& k,
                                       const std::array<float, 3>& t)
{
    const auto [w, x, y, z] = q;
    return clMatrix44f{{
        k[0] * (1.0f - 2.0f * (y * y + z * z)), k[0] * 2.0f * (x * y - w * z), k[0] * 2.0f * (x * z + w * y), 0.0f,
        k[1] * 2.0f * (x * y + w * z), k[1] * (1.0f - 2.0f * (x * x + z * z)), k[1] * 2.0f * (y * z - w * x), 0.0f,
        k[2] * 2.0f * (x * z - w * y), k[2] * 2.0f * (y * z + w * x), k[2] * (1.0f - 2.0f * (x * x + y * y)), 0.0f,
        t[0], t[1], t[2], 1.0f,
    }};
}

void clDrawNodeAnim::setMotion(float weight)
{
    if (m_mdl_node) {
        setMotion(m_mdl_node->transform(), weight);
    }
}

void clDrawNodeAnim::setMotion(const MDLTransform& target, float weight)
{
    if (weight <= 0.0f) {
        return;
    }
    const tQuaternion qt = quaternion(target.rotate);
    if (weight >= 1.0f) {
        m_rotation = qt;
        m_scale = target.scale;
        m_translate = target.translate;
        return;
    }
    const tQuaternion& qc = m_rotation;
    const float d = qt[0] * qc[0] + qt[1] * qc[1] + qt[2] * qc[2] + qt[3] * qc[3];
    // d is ±1 when both quaternions mean the same rotation, which leaves nothing to blend.
    // Otherwise the sign s keeps length2 at about 0.5 or more for unit quaternions, so the
    // division below cannot meet zero.
    if (1.0f - d * d != 0.0f) {
        const float s = d >= 0.0f ? 1.0f : -1.0f;
        tQuaternion blend;
        float length2 = 0.0f;
        for (std::size_t i = 0; i < 4; ++i) {
            blend[i] = weight * qt[i] + (1.0f - weight) * s * qc[i];
            length2 += blend[i] * blend[i];
        }
        const float length = std::sqrt(length2);
        for (std::size_t i = 0; i < 4; ++i) {
            m_rotation[i] = blend[i] / length;
        }
    }
    // The weight is a share of the remaining gap: translation 0 towards 8 at 0.25 gives 2, and a
    // second call 3.5.
    for (std::size_t i = 0; i < 3; ++i) {
        m_scale[i] += weight * (target.scale[i] - m_scale[i]);
        m_translate[i] += weight * (target.translate[i] - m_translate[i]);
    }
}

void clDrawNodeAnim::effectMotion() { m_matrix = poseMatrix(m_rotation, m_scale, m_translate); }

void clDrawNodeAnim::setBone(const clDrawNodeAnim& bone, int key)
{
    clMatrix44f model;
    bone.getModelMatrix(model);
    // For a bone standing at its bind transform, the model matrix cancels the bind inverse and
    // then the two rest matrices cancel, so vertices stay where they are.
    const clMatrix44f skin =
        m_rest_inverse.affineProduct(model).affineProduct(bone.m_bind_inverse).affineProduct(m_rest_matrix);
    for (const std::unique_ptr<clDrawMesh>& mesh : m_meshes) {
        static_cast<clDrawMeshAnim&>(*mesh).setBone(skin.m, key);
    }
}
