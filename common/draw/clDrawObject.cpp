/*
 * Builds the materials, bone slots and node tree of one model, then poses and draws them. Building
 * runs in that order because animated nodes call back into link while they are constructed, and
 * link fills the name tables and the bone slots. For a pose, setMotion writes to the motion nodes
 * and effectMotion turns the result into local and skinning matrices, so it has to follow before
 * the object is drawn. Each draw pass pushes the modelview, places the object, walks the top nodes
 * and pops the modelview again.
 */
#include "common/draw/clDrawObject.h"

#include <cstring>

#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawNodeAnim.h"
#include "common/draw/clMeshVBO.h"
#include "common/gl/glpack.h"
#include "common/system/clSoundService.h"
#include "common/system/clSimpleTimer.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// Building a large model takes long enough on the main thread for streamed music to
// run dry: the sound system gets its update whenever enough time has gathered since the
// frame loop's last one.
void ServiceSound()
{
    if (clSoundService* sound = clSoundService::getInstance()) {
        sound->updateDuringLoad(SoundUpdateTimer);
    }
}

// The material record flags that make a material move its texture coordinates.
constexpr std::uint32_t ANIMATED_MATERIAL_BITS = 0xE;

const char* ShortName(const char* name)
{
    // "body.arm.hand" gives "hand", and a name without a dot is returned whole. The result points
    // into the given string, so it lives only as long as that string.
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr ? dot + 1 : name;
}

clDrawNode* FindNode(const std::vector<clDrawNamedNode>& table, const char* name, bool short_names)
{
    if (name == nullptr) {
        return nullptr;
    }
    for (const clDrawNamedNode& entry : table) {
        // Only the entry's name is shortened, not the name searched for. With short_names a search
        // for "arm.hand" therefore finds nothing, because a short name holds no dot.
        if (entry.name != nullptr && std::strcmp(short_names ? ShortName(entry.name) : entry.name, name) == 0) {
            return entry.node;
        }
    }
    return nullptr;
}

clMatrix44f* LocalMatrix(clDrawNode* node) { return node != nullptr ? node->getMatrix() : nullptr; }

// The name of the first pair of `pairs` that names `node`, or nothing.
template <class tPairs>
std::optional<const char*> NameOf(const tPairs& pairs, const MDLNode& node)
{
    // The optional separates a node that is not listed from one listed with a null name. The
    // latter still gets a table entry, which FindNode passes over.
    for (const MDLNamedNode pair : pairs) {
        if (pair.node() == node.ref()) {
            return pair.name();
        }
    }
    return std::nullopt;
}

// The current modelview with its translation removed, transposed onto itself: the
// view's rotation cancels, so what follows faces the viewer.
void FaceViewer()
{
    float m[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, m);
    // For a modelview [R|t] the product is [R·Rᵀ|t], which is [I|t] when R is a pure rotation.
    // Clearing the translation first keeps t from being applied a second time.
    m[12] = m[13] = m[14] = 0.0f;
    glpackMultTransposeMatrixf(m);
}

}  // namespace

clDrawObject::clDrawObject(const char* name, bool animated, bool lighting_a, bool frame_environment)
    : m_model(std::make_unique<clModel>(name)), m_root(m_model->getRoot())
{
    if (m_root == nullptr) {
        return;
    }
    // The flag must be set before buildNodes_, which reads it through animated_() to choose the
    // node class. The bone slots must also exist by then, or link would stop at its size check and
    // leave the links unfilled.
    m_flags = animated ? DRAW_OBJECT_ANIMATED : 0u;
    buildMaterials_(lighting_a, frame_environment);
    if (animated) {
        buildBones_();
    }
    buildNodes_();
}

void clDrawObject::buildMaterials_(bool lighting_a, bool frame_environment)
{
    for (const MDLMaterial material : m_root->materials()) {
        // Any one of the three bits is enough: flags 0x4 select the Ex class, flags 0x1 the plain
        // one. Both branches add exactly one material, so a position in m_materials equals the
        // record's index, as getMaterial expects.
        if ((material.flags() & ANIMATED_MATERIAL_BITS) != 0) {
            m_materials.push_back(std::make_unique<clDrawMaterialEx>(m_root, &material, lighting_a, frame_environment));
        } else {
            m_materials.push_back(std::make_unique<clDrawMaterial>(m_root, &material, lighting_a, frame_environment));
        }
        m_material_list.push_back(m_materials.back().get());
        ServiceSound();
    }
}

void clDrawObject::buildBones_()
{
    for (const MDLBoneLink link : m_root->boneLinks()) {
        // A slot is added for each link in file order, with its nodes still unknown, so that link
        // can match slots to records by position.
        m_bones.push_back(stBoneLink{nullptr, nullptr, link.key()});
        ServiceSound();
    }
}

void clDrawObject::buildNodes_()
{
    for (const MDLNode node : m_root->topNodes()) {
        if (animated_()) {
            m_nodes.push_back(std::make_unique<clDrawNodeAnim>(this, nullptr, &node, true));
        } else {
            m_nodes.push_back(std::make_unique<clDrawNode>(this, nullptr, &node, false));
        }
        ServiceSound();
    }
}

clDrawObject::~clDrawObject()
{
    // The name tables point into the model file and the nodes are built from its records, so the
    // model is released last. Nodes go before the materials their meshes use.
    m_named_nodes.clear();
    m_motion_nodes.clear();
    m_nodes.clear();
    m_material_list.clear();
    m_materials.clear();
    m_bones.clear();
    m_model.reset();
}

void clDrawObject::link(const MDLNode& node, clDrawNode* draw_node)
{
    if (m_root == nullptr) {
        return;
    }
    if (const std::optional<const char*> name = NameOf(m_root->namedNodes(), node)) {
        m_named_nodes.push_back({*name, draw_node});
    }
    if (const std::optional<const char*> name = NameOf(m_root->motionNodes(), node)) {
        m_motion_nodes.push_back({*name, draw_node});
    }
    // Bone links exist in animated objects only, whose nodes are all animated.
    auto* animated = dynamic_cast<clDrawNodeAnim*>(draw_node);
    std::size_t i = 0;
    // The walk does not stop at a match, since one node can appear in several links. With links
    // (A, B) and (A, C), given as mesh and bone, linking A fills mesh_node in slots 0 and 1, and
    // linking C later fills bone_node in slot 1. In an object that is not animated m_bones is
    // empty and the loop ends at once.
    for (const MDLBoneLink link : m_root->boneLinks()) {
        if (i >= m_bones.size()) {
            break;
        }
        if (link.meshNode() == node.ref()) {
            m_bones[i].mesh_node = animated;
        }
        if (link.boneNode() == node.ref()) {
            m_bones[i].bone_node = animated;
        }
        ++i;
    }
}

clDrawMaterial* clDrawObject::getMaterial(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_materials.size()) {
        return nullptr;
    }
    return m_materials[static_cast<std::size_t>(index)].get();
}

clDrawNode* clDrawObject::getNamedNode(const char* name) const { return FindNode(m_named_nodes, name, false); }
clDrawNode* clDrawObject::getNamedNode2(const char* name) const { return FindNode(m_named_nodes, name, true); }
clDrawNode* clDrawObject::getNode(const char* name) const { return FindNode(m_motion_nodes, name, false); }
clDrawNode* clDrawObject::getNode2(const char* name) const { return FindNode(m_motion_nodes, name, true); }
clMatrix44f* clDrawObject::getMatrix(const char* name) const { return LocalMatrix(getNamedNode(name)); }
clMatrix44f* clDrawObject::getMatrix2(const char* name) const { return LocalMatrix(getNamedNode2(name)); }

clDrawMotion* clDrawObject::createMotion(const char* name, float frame, float interval)
{
    return new clDrawMotion(m_motion_nodes, name, frame, interval);
}

void clDrawObject::destroyMotion(clDrawMotion* motion) { delete motion; }

// Motion nodes of an animated object are clDrawNodeAnim, as every node of its tree.
void clDrawObject::setMotion(const clDrawMotion* motion, float weight)
{
    if (!animated_() || motion == nullptr) {
        return;
    }
    // The position in m_motion_nodes is also the index given to the motion, which was created from
    // this same table. Reordering or adding entries after createMotion would pair transforms with
    // the wrong nodes.
    for (std::size_t i = 0; i < m_motion_nodes.size(); ++i) {
        auto& node = static_cast<clDrawNodeAnim&>(*m_motion_nodes[i].node);
        MDLTransform transform;
        if (motion->getTransform(static_cast<int>(i), transform)) {
            node.setMotion(transform, weight);
        } else {
            node.setMotion(weight);
        }
    }
}

// Every local matrix is current before the first skinning matrix is computed. A bone
// link whose file record names a node outside the tree is skipped.
void clDrawObject::effectMotion()
{
    if (!animated_()) {
        return;
    }
    // Only nodes in the motion table are rebuilt; other nodes keep the local matrix they have.
    for (const clDrawNamedNode& entry : m_motion_nodes) {
        static_cast<clDrawNodeAnim&>(*entry.node).effectMotion();
    }
    for (const stBoneLink& bone : m_bones) {
        if (bone.mesh_node != nullptr && bone.bone_node != nullptr) {
            bone.mesh_node->setBone(*bone.bone_node, bone.key);
        }
    }
}

void clDrawObject::update()
{
    for (clDrawMaterial* material : m_material_list) {
        if ((material->m_flags & MATERIAL_ANIMATED) != 0) {
            material->update();
        }
    }
}

// Without a program bound by the caller, the object draws with the generated programs.
void clDrawObject::placeObject_(bool use_matrix, float offset_y, float offset_z)
{
    clDrawManager* manager = clDrawManager::getInstance();
    if (manager != nullptr && !clDrawManager::isCallerProgramBound()) {
        manager->m_use_shader = true;
    }
    // This push is undone in endDraw_, so every path from here has to reach that call or the
    // matrix stack grows.
    glpackPushMatrix();
    if (m_billboard) {
        // The matrix goes in before FaceViewer, so its rotation cancels together with the view's
        // while its translation still places the billboard.
        if (use_matrix) {
            glpackMultMatrixf(m_matrix.m);
        }
        FaceViewer();
    } else if (use_matrix) {
        // The offsets go into a copy, so m_matrix does not drift from draw to draw. Elements 13
        // and 14 are the y and z translation, so the shift is not turned by the object's own
        // rotation.
        clMatrix44f placed = m_matrix;
        placed.m[13] += offset_y;
        placed.m[14] += offset_z;
        glpackMultMatrixf(placed.m);
    }
}

void clDrawObject::endDraw_()
{
    glpackPopMatrix();
    if (clDrawManager* manager = clDrawManager::getInstance()) {
        manager->endShaders();
        manager->cancelMaterial();
    }
    clMeshVBO::forcibly_cancel();
}

void clDrawObject::draw(bool queue_translucent, bool use_matrix, float offset_y, float offset_z)
{
    placeObject_(use_matrix, offset_y, offset_z);
    // The current colour is GL state that outlives a draw, so it is set to white to keep an
    // earlier tint out of this object.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glSecondaryColor3f(1.0f, 1.0f, 1.0f);
    for (const std::unique_ptr<clDrawNode>& node : m_nodes) {
        node->draw(queue_translucent, m_alpha);
    }
    endDraw_();
}

void clDrawObject::drawAlpha(bool use_matrix)
{
    placeObject_(use_matrix, 0.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (const std::unique_ptr<clDrawNode>& node : m_nodes) {
        node->drawAlpha();
    }
    endDraw_();
}

void clDrawObject::drawShadow(float offset_y, float offset_z)
{
    glpackPushMatrix();
    // Unlike placeObject_, the offsets are added before the billboard test, so here they move
    // billboards too, and no generated program is requested.
    clMatrix44f placed = m_matrix;
    placed.m[13] += offset_y;
    placed.m[14] += offset_z;
    glpackMultMatrixf(placed.m);
    if (m_billboard) {
        FaceViewer();
    }
    glShadeModel(GL_FLAT);
    glEnable(GL_CULL_FACE);
    glpackCullFace(GL_FRONT);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    glpackDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const bool lighting = glIsEnabled(GL_LIGHTING) != GL_FALSE;
    if (lighting) {
        glDisable(GL_LIGHTING);
    }
    for (const std::unique_ptr<clDrawNode>& node : m_nodes) {
        node->drawShadow();
    }
    if (lighting) {
        glEnable(GL_LIGHTING);
    }
    // Lighting returns to its earlier state and shading is set to smooth. This method does not put
    // back the culling, alpha test, blending and depth settings made above, so later drawing must
    // set what it needs.
    glShadeModel(GL_SMOOTH);
    glpackPopMatrix();
    clMeshVBO::forcibly_cancel();
}
