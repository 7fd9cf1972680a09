#pragma once

#include <array>

#include "common/draw/clDrawNode.h"
#include "common/model/MDLTransform.h"

// A node of an animated draw object. It keeps a pose (rotation as a quaternion w, x,
// y, z; scale; translation) that motions set and blend, rebuilds its local matrix from
// the pose on request, and computes the skinning matrices of the skinned meshes it
// carries from the current matrices of their bones.
class clDrawNodeAnim : public clDrawNode {
public:
    using tQuaternion = std::array<float, 4>;

    clDrawNodeAnim(clDrawObject* object, clDrawNode* parent, const MDLNode* node, bool animated);

    // Animated nodes leave culling to their meshes, which know where their bones are.
    bool checkFrustum() override { return true; }
    // Moves the pose towards the rest pose of the record, by `weight`.
    void setMotion(float weight);
    // Moves the pose towards `target`: not at all for weight ≤ 0, onto it for weight
    // ≥ 1, otherwise rotation by normalised linear blending along the shorter arc and
    // scale and translation linearly.
    void setMotion(const MDLTransform& target, float weight);
    // The local matrix becomes the matrix of the pose.
    void effectMotion();
    // Computes the skinning matrix of bone `bone` under `key` and hands it to this
    // node's meshes.
    void setBone(const clDrawNodeAnim& bone, int key);

    // The quaternion of Euler angles (rx, ry, rz) that, turned into a matrix by
    // poseMatrix, rotates as Rz·Ry·Rx does.
    static tQuaternion quaternion(const std::array<float, 3>& rotate);
    // T·R·S of a pose, column-major.
    static nsSystem::nsMath::clMatrix44f poseMatrix(const tQuaternion& rotation, const std::array<float, 3>& scale,
                                                    const std::array<float, 3>& translate);

    nsSystem::nsMath::clMatrix44f m_rest_matrix = nsSystem::nsMath::clMatrix44f::identity();
    nsSystem::nsMath::clMatrix44f m_rest_inverse = nsSystem::nsMath::clMatrix44f::identity();
    nsSystem::nsMath::clMatrix44f m_bind_inverse = nsSystem::nsMath::clMatrix44f::identity();
    tQuaternion m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 3> m_scale{1.0f, 1.0f, 1.0f};
    std::array<float, 3> m_translate{0.0f, 0.0f, 0.0f};
};
