/*
 * Builds clDrawObject instances from model files written on the spot and checks them in two ways:
 * by reading the node tree, name tables, bones and materials, and by drawing into a flat view and
 * asking whether given points are covered. Animated objects are posed in a fixed order: set the
 * motion's frame, hand the motion to the object with setMotion, turn the collected pose into
 * matrices with effectMotion, then draw. Motions are created and destroyed through the object. The
 * drawing cases share one scene, so they clear it between passes whose results must not mix.
 */
#include "common/draw/clDrawObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawNodeAnim.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/ModelFileWriter.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// Keeps the objects of a test alive until its end, on top of the scene that DrawTestScene sets up.
// The flat view is set after the base class is ready, so that points can be checked by plain x and
// y.
class DrawObjectTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        setUpFlatView();
    }
    void TearDown() override
    {
        // The objects have to go while the scene still exists, so they are released before the
        // base class takes it down.
        m_objects.clear();
        DrawTestScene::TearDown();
    }

    // Each call writes its own file, and the reference stays valid when later calls grow
    // m_objects, since the vector holds pointers.
    clDrawObject& make(const ModelDesc& desc, bool animated)
    {
        const std::string name = "object" + std::to_string(m_objects.size()) + ".mdl";
        WriteModelFile(m_work.path(), name, desc);
        m_objects.push_back(std::make_unique<clDrawObject>(name.c_str(), animated, false, false));
        return *m_objects.back();
    }

    std::vector<std::unique_ptr<clDrawObject>> m_objects;
};

// Compares with a tolerance because the matrices come from rotations and blends. Tests that expect
// a matrix to be left untouched use exact equality instead.
void ExpectMatrixNear(const clMatrix44f& actual, const std::array<float, 16>& expected, const char* what)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected[static_cast<std::size_t>(i)], 1e-5f) << what << " element " << i;
    }
}

MDLTransform Transform(std::array<float, 3> scale, std::array<float, 3> rotate, std::array<float, 3> translate)
{
    MDLTransform transform;
    transform.scale = scale;
    transform.rotate = rotate;
    transform.translate = translate;
    return transform;
}

// A point inside the wheel's triangle, in the wheel's own space, turned as the wheel is.
constexpr float WHEEL_POINT_X = 0.3f * 0.87758256f - 0.3f * 0.47942554f;
// This is the point (0.3, 0.3) turned by 0.5 radians, about (0.12, 0.41). Tests add the wheel's
// position to it, so a wheel at (1, 1) is looked for near (1.12, 1.41).
constexpr float WHEEL_POINT_Y = 0.3f * 0.47942554f + 0.3f * 0.87758256f;

}  // namespace

// Post-order means a child is entered before its parent, which is why the wheel stands at index 0
// and the body at index 1 in both tables.
TEST_F(DrawObjectTest, TheTreeMirrorsTheFileAndNodesEnterTheTablesInPostOrder)
{
    clDrawObject& object = make(TwoNodeModel(), false);
    ASSERT_NE(object.m_root, nullptr);
    ASSERT_EQ(object.m_nodes.size(), 1u);
    const clDrawNode& body = *object.m_nodes[0];
    ASSERT_EQ(body.m_children.size(), 1u);
    const clDrawNode& wheel = *body.m_children[0];
    EXPECT_EQ(body.m_flags, DRAW_NODE_VISIBLE | DRAW_NODE_HAS_MESH);
    EXPECT_EQ(wheel.m_parent, &body);
    EXPECT_EQ(body.m_meshes.size(), 1u);
    EXPECT_EQ(body.m_sphere_radius, 2.0f);
    // A node's m_matrix is relative to its parent: it equals the child's own transform from the
    // file. getModelMatrix and getModelPosition below give the place within the whole model.
    ExpectMatrixNear(wheel.m_matrix, TwoNodeModel().topNodes[0].children[0].transform.matrix(), "wheel");

    ASSERT_EQ(object.m_named_nodes.size(), 2u);
    EXPECT_STREQ(object.m_named_nodes[0].name, "wheel");
    EXPECT_EQ(object.m_named_nodes[0].node, &wheel);
    EXPECT_STREQ(object.m_named_nodes[1].name, "bike.body");
    ASSERT_EQ(object.m_motion_nodes.size(), 2u);
    EXPECT_STREQ(object.m_motion_nodes[0].name, "wheel");
    EXPECT_STREQ(object.m_motion_nodes[1].name, "body");

    // The model has two materials, so -1 and 2 are the nearest indexes outside the range and must
    // give null.
    EXPECT_EQ(object.getMaterial(-1), nullptr);
    EXPECT_EQ(object.getMaterial(2), nullptr);
    EXPECT_NE(object.getMaterial(1), nullptr);
    EXPECT_TRUE(object.getMaterial(1)->isTranslucent());
    EXPECT_EQ(object.m_bones.size(), 0u);

    clMatrix44f model;
    wheel.getModelMatrix(model);
    clVector3f position;
    wheel.getModelPosition(position);
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.y, 1.0f);
    EXPECT_EQ(model.m[15], 1.0f);
}

TEST_F(DrawObjectTest, NameLookupsTakeTheFirstEntryByFullOrShortName)
{
    ModelDesc desc = TwoNodeModel();
    // Both "rider.pg_seat" and "pg_seat" have the short name "pg_seat", but they name different
    // nodes, so the result shows which entry a lookup stopped at.
    desc.namedNodes = {{"rider.pg_seat", "wheel"}, {"pg_seat", "body"}, {"bike.body", "body"}};
    desc.motionNodes = {{"arm.pg_seat", "body"}};
    clDrawObject& object = make(desc, false);
    clDrawNode* body = object.m_nodes[0].get();
    clDrawNode* wheel = body->m_children[0].get();
    // The short-name lookup stops at the wheel's entry, which comes first; the full-name lookup
    // needs the whole string and so finds the body.
    EXPECT_EQ(object.getNamedNode2("pg_seat"), wheel);
    EXPECT_EQ(object.getNamedNode("pg_seat"), body);
    EXPECT_EQ(object.getNamedNode("rider.pg_seat"), wheel);
    // A node enters the table once, under the first pair that names it.
    EXPECT_EQ(object.getNamedNode("bike.body"), nullptr);
    // "bike.body" never entered the table, so its short name is not found either.
    EXPECT_EQ(object.getNamedNode2("body"), nullptr);
    EXPECT_EQ(object.getNamedNode(nullptr), nullptr);
    // A short name is the whole part after the dot. "seat" is only the tail of "pg_seat" and must
    // not match.
    EXPECT_EQ(object.getNamedNode2("seat"), nullptr);
    // getNode and getNode2 search the motion-node table instead, where the body is listed as
    // "arm.pg_seat": the full name fails and the short one matches.
    EXPECT_EQ(object.getNode("pg_seat"), nullptr);
    EXPECT_EQ(object.getNode2("pg_seat"), body);
    EXPECT_EQ(object.getMatrix("rider.pg_seat"), &wheel->m_matrix);
    EXPECT_EQ(object.getMatrix2("pg_seat"), &wheel->m_matrix);
    EXPECT_EQ(object.getMatrix("nothing"), nullptr);
    // Without a name, getMatrix gives the object's own placement matrix, not that of a node.
    EXPECT_EQ(object.getMatrix(), &object.m_matrix);
}

TEST_F(DrawObjectTest, AMissingOrDamagedModelGivesAnEmptyObjectThatResetsTheDrawState)
{
    // A motion file under a model's name, so that the file is found and opened but its content is
    // refused.
    WriteModelBytes(m_work.path(), "motion.mdl", BuildMotionFile(TwoNodeMotion()));
    for (const char* name : {"absent.mdl", "motion.mdl"}) {
        clDrawObject object(name, true, false, false);
        EXPECT_EQ(object.m_root, nullptr);
        EXPECT_EQ(object.getMaterial(0), nullptr);
        EXPECT_EQ(object.getNamedNode2("body"), nullptr);
        // Every call below has to cope with an object that has no root, and with a null motion in
        // destroyMotion.
        object.draw(true, true, 0.0f, 0.0f);
        object.drawAlpha(true);
        object.drawShadow(0.0f, 0.0f);
        clDrawMotion* motion = object.createMotion("absent.mtn", 0.0f, 0.0f);
        object.setMotion(motion);
        object.effectMotion();
        object.destroyMotion(motion);
        object.destroyMotion(nullptr);
        // Even with nothing to draw, the passes must leave the manager without a shader or
        // material, so that the next object does not inherit them.
        EXPECT_FALSE(m_manager->m_use_shader);
        EXPECT_EQ(m_manager->currentShader(), nullptr);
        EXPECT_EQ(m_manager->m_material, nullptr);
    }
}

TEST_F(DrawObjectTest, BuildingServicesTheSoundAfterEveryMaterialBoneLinkAndTopNode)
{
    // The fake has to exist before the object does, because the calls it counts are made during
    // construction.
    FakeSoundService sound;
    make(TwoNodeModel(), false);
    // Two materials and one top node make three calls; this model has no bone links.
    EXPECT_EQ(sound.loadUpdates, 3);
    sound.loadUpdates = 0;
    make(SkinnedStripModel(), true);
    // Two of the five calls belong to the strip's two bone links, the rest to its materials and
    // top nodes.
    EXPECT_EQ(sound.loadUpdates, 5);
}

TEST_F(DrawObjectTest, AnimatedObjectsFillEveryBoneLinkAndDoubleTheRadius)
{
    clDrawObject& object = make(SkinnedStripModel(), true);
    ASSERT_EQ(object.m_bones.size(), 2u);
    // The cast succeeds only if the object was built from animated nodes. Tests that use
    // static_cast for the same step rely on passing true for animated.
    auto* strip = dynamic_cast<clDrawNodeAnim*>(object.getNamedNode("strip"));
    ASSERT_NE(strip, nullptr);
    // A bone link joins the skinned mesh's node, found by named node, with the bone that moves it,
    // found by motion node. Both links here share one mesh.
    EXPECT_EQ(object.m_bones[0].mesh_node, strip);
    EXPECT_EQ(object.m_bones[1].mesh_node, strip);
    EXPECT_EQ(object.m_bones[0].bone_node, object.getNode("root_bone"));
    EXPECT_EQ(object.m_bones[1].bone_node, object.getNode("tip_bone"));
    EXPECT_EQ(object.m_bones[0].key, 0);
    EXPECT_EQ(object.m_bones[1].key, 2);
    EXPECT_FLOAT_EQ(strip->m_sphere_radius, 3.2f);
    EXPECT_NE(dynamic_cast<clDrawMeshAnim*>(strip->m_meshes[0].get()), nullptr);
}

TEST_F(DrawObjectTest, AFullWeightPoseReproducesTheTransformMatrix)
{
    clDrawObject& object = make(TwoNodeModel(), true);
    auto& wheel = static_cast<clDrawNodeAnim&>(*object.getNode("wheel"));
    // A fresh node keeps its rest matrix through effectMotion.
    const clMatrix44f rest = wheel.m_matrix;
    object.effectMotion();
    // Equality is exact on purpose: without a pose, the rest matrix must be left alone, not taken
    // apart and rebuilt with rounding.
    EXPECT_EQ(wheel.m_matrix, rest);

    const MDLTransform targets[] = {
        Transform({1, 1, 1}, {0.3f, -0.7f, 1.2f}, {1, 2, 3}),
        Transform({2.0f, 0.5f, 1.5f}, {-2.5f, 0.4f, 3.0f}, {-1, 0, 4}),
        Transform({1, 1, 1}, {3.1f, 1.5f, -0.2f}, {0, 0, 0}),
    };
    for (const MDLTransform& target : targets) {
        // Weight 1 replaces whatever pose the node held, so the targets do not affect one another.
        wheel.setMotion(target, 1.0f);
        wheel.effectMotion();
        ExpectMatrixNear(wheel.m_matrix, target.matrix(), "full weight");
        const clMatrix44f posed = wheel.m_matrix;
        // Weights of zero or less must change nothing. The second and third targets are the ones
        // that prove it, since on the first pass targets[0] is already the pose.
        wheel.setMotion(targets[0], 0.0f);
        wheel.setMotion(targets[0], -1.0f);
        wheel.effectMotion();
        EXPECT_EQ(wheel.m_matrix, posed);
    }
    // The one-argument form goes back to the rest pose.
    wheel.setMotion(1.0f);
    wheel.effectMotion();
    ExpectMatrixNear(wheel.m_matrix, TwoNodeModel().topNodes[0].children[0].transform.matrix(), "rest");
}

TEST_F(DrawObjectTest, BlendingTakesTheShorterArcAndKeepsOppositeQuaternions)
{
    clDrawObject& object = make(TwoNodeModel(), true);
    auto& wheel = static_cast<clDrawNodeAnim&>(*object.getNode("wheel"));
    const float two_pi = 2.0f * std::numbers::pi_v<float>;
    const MDLTransform start = Transform({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
    // -0.4 written as 2π - 0.4: its quaternion lies on the far side of the start's.
    const MDLTransform far = Transform({3, 1, 1}, {0, 0, two_pi - 0.4f}, {2, 0, 0});
    wheel.setMotion(start, 1.0f);
    wheel.setMotion(far, 0.5f);
    wheel.effectMotion();
    ExpectMatrixNear(wheel.m_matrix, Transform({2, 1, 1}, {0, 0, -0.2f}, {1, 0, 0}).matrix(), "halfway");

    // The same through two motions blended by the object.
    MotionDesc first = TwoNodeMotion();
    // Without its keys, the wheel's translate x comes from the constant value, so each motion
    // holds exactly one of the two poses above.
    first.nodes[1].channels[6].reset();
    first.nodes[1].value = start;
    MotionDesc second = first;
    second.nodes[1].value = far;
    WriteMotionFile(m_work.path(), "first.mtn", first);
    WriteMotionFile(m_work.path(), "second.mtn", second);
    clDrawMotion* a = object.createMotion("first.mtn", 0.0f, 0.0f);
    clDrawMotion* b = object.createMotion("second.mtn", 0.0f, 0.0f);
    object.setMotion(a);
    // The order matters: the first motion sets the pose in full, and the second is then mixed in
    // at one half.
    object.setMotion(b, 0.5f);
    object.effectMotion();
    ExpectMatrixNear(wheel.m_matrix, Transform({2, 1, 1}, {0, 0, -0.2f}, {1, 0, 0}).matrix(), "two motions");
    object.destroyMotion(b);
    object.destroyMotion(a);

    // Against its own negative (a full turn) the rotation stays; the rest still blends.
    wheel.setMotion(Transform({1, 1, 1}, {0, 0, 0.5f}, {0, 0, 0}), 1.0f);
    // The stored quaternion is compared, not the matrix, because a quaternion and its negative
    // give the same matrix and a change of sign would go unseen.
    const clDrawNodeAnim::tQuaternion before = wheel.m_rotation;
    wheel.setMotion(Transform({1, 1, 1}, {0, 0, 0.5f + two_pi}, {4, 0, 0}), 0.5f);
    EXPECT_EQ(wheel.m_rotation, before);
    EXPECT_FLOAT_EQ(wheel.m_translate[0], 2.0f);
}

TEST_F(DrawObjectTest, MotionsPoseTheNodesAndBlendTowardsRestWhereTheyHaveNoData)
{
    WriteMotionFile(m_work.path(), "two.mtn", TwoNodeMotion());
    clDrawObject& object = make(TwoNodeModel(), true);
    clDrawMotion* motion = object.createMotion("two.mtn", 10.0f, 0.0f);
    object.setMotion(motion);
    object.effectMotion();
    MDLTransform expected = TwoNodeModel().topNodes[0].children[0].transform;
    // The wheel rests at x 1 and this motion has it at 2 on frame 10, so only translate x differs
    // from the rest transform.
    expected.translate[0] = 2.0f;
    ExpectMatrixNear(*object.getMatrix("wheel"), expected.matrix(), "frame 10");

    // A motion without data pulls every node half way back to rest.
    clDrawMotion* none = object.createMotion("absent.mtn", 0.0f, 0.0f);
    object.setMotion(none, 0.5f);
    object.effectMotion();
    // Half way from the posed 2 back to the resting 1 is 1.5. A motion without data therefore
    // still counts as a blend towards rest.
    expected.translate[0] = 1.5f;
    ExpectMatrixNear(*object.getMatrix("wheel"), expected.matrix(), "half way back");
    object.destroyMotion(none);
    object.destroyMotion(motion);

    // A plain object ignores motions.
    clDrawObject& plain = make(TwoNodeModel(), false);
    WriteMotionFile(m_work.path(), "two.mtn", TwoNodeMotion());
    clDrawMotion* ignored = plain.createMotion("two.mtn", 20.0f, 0.0f);
    // Taken as a copy, so that a change to the node's matrix would show in the comparison.
    const clMatrix44f rest = *plain.getMatrix("wheel");
    plain.setMotion(ignored);
    plain.effectMotion();
    EXPECT_EQ(*plain.getMatrix("wheel"), rest);
    plain.destroyMotion(ignored);
}

TEST_F(DrawObjectTest, SkinningMatricesAreTheIdentityAtRestAndFollowTheBones)
{
    WriteMotionFile(m_work.path(), "bend.mtn", StripBendMotion());
    clDrawObject& object = make(SkinnedStripModel(), true);
    // Fills the bone matrices once without any motion. At rest a bone must not move its vertices,
    // hence the identity.
    object.effectMotion();
    auto& mesh = static_cast<clDrawMeshAnim&>(*object.getNamedNode("strip")->m_meshes[0]);
    const std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const std::array<float, 16>& matrix : mesh.m_bone_matrices) {
        ExpectMatrixNear(clMatrix44f::from(matrix.data()), identity, "at rest");
    }

    clDrawMotion* motion = object.createMotion("bend.mtn", 10.0f, 0.0f);
    object.setMotion(motion);
    object.effectMotion();
    // The tip bone turned a quarter about its own origin (1.5, 0) and raised by 0.5:
    // the strip's end (3, 0) lands at (1.5, 2).
    const clMatrix44f tip = clMatrix44f::from(mesh.m_bone_matrices[1].data());
    // The point has y and z of 0, so only the first column and the translation of the column-major
    // matrix count.
    const float x = tip.m[0] * 3.0f + tip.m[12];
    const float y = tip.m[1] * 3.0f + tip.m[13];
    EXPECT_NEAR(x, 1.5f, 1e-5f);
    EXPECT_NEAR(y, 2.0f, 1e-5f);
    // The root bone does not move in this motion, so the bend must leave its part of the strip in
    // place.
    ExpectMatrixNear(clMatrix44f::from(mesh.m_bone_matrices[0].data()), identity, "root bone");
    object.destroyMotion(motion);
}

TEST_F(DrawObjectTest, TheChildIsDrawnWhereTheMotionPutsItAtFrames0To20)
{
    WriteMotionFile(m_work.path(), "two.mtn", TwoNodeMotion());
    clDrawObject& object = make(TwoNodeModel(), true);
    clDrawMotion* motion = object.createMotion("two.mtn", 0.0f, 0.0f);
    const struct {
        float frame;
        float wheel_x;
    } cases[] = {{0.0f, 1.0f}, {10.0f, 2.0f}, {20.0f, 3.0f}};
    for (const auto& c : cases) {
        // The frame is set before setMotion, which reads the pose at the motion's current frame;
        // effectMotion then has to run before the draw can show it.
        motion->setFrame(c.frame);
        object.setMotion(motion);
        object.effectMotion();
        clear();
        // Passing false first draws the translucent wheel in this same pass instead of leaving it
        // in the manager's queue.
        object.draw(false, true, 0.0f, 0.0f);
        for (const auto& other : cases) {
            // Looks at all three wheel places after each pose: one must be covered and the other
            // two empty, so a wheel left at an earlier place would be noticed.
            EXPECT_EQ(covered(other.wheel_x + WHEEL_POINT_X, 1.0f + WHEEL_POINT_Y), other.frame == c.frame)
                << "posed at frame " << c.frame << ", looking at frame " << other.frame;
        }
        // The body stays where it is.
        EXPECT_TRUE(covered(0.25f, 1.25f));
    }
    object.destroyMotion(motion);
}

TEST_F(DrawObjectTest, ThePassesPlaceTheObjectByItsMatrixAndOffsetsWithoutChangingIt)
{
    clDrawObject& object = make(TwoNodeModel(), false);
    object.m_matrix.m[12] = -3.0f;
    const clMatrix44f placed = object.m_matrix;
    object.draw(false, true, -2.0f, 0.5f);
    EXPECT_EQ(object.m_matrix, placed);
    // The body's point (0.25, 1.25) is moved by the matrix's -3 in x and the first offset's -2 in
    // y, which gives (-2.75, -0.75).
    EXPECT_TRUE(covered(-2.75f, -0.75f));
    EXPECT_FALSE(covered(0.25f, 1.25f));

    clear();
    // With false as the second argument, neither the matrix nor the offsets are applied, and the
    // body appears at its modelled place.
    object.draw(false, false, -2.0f, 0.5f);
    EXPECT_TRUE(covered(0.25f, 1.25f));
    EXPECT_FALSE(covered(-2.75f, -0.75f));

    clear();
    // Lighting is switched on beforehand so the check after the shadow pass can tell that its
    // state is on again when the pass returns.
    glEnable(GL_LIGHTING);
    object.drawShadow(-2.0f, 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glDisable(GL_LIGHTING);
    // Front faces are culled in the shadow pass: the triangles face the viewer.
    EXPECT_FALSE(covered(-2.75f, -0.75f));
    EXPECT_EQ(g_mesh_attribute, 0u);
}

TEST_F(DrawObjectTest, TranslucentMeshesWaitForTheQueueOrTheTranslucentPass)
{
    clDrawObject& object = make(TwoNodeModel(), false);
    object.draw(true, true, 0.0f, 0.0f);
    // The wheel's mesh is put in the queue and not drawn, while the opaque body is drawn at once.
    EXPECT_EQ(m_manager->m_alpha_count, 1);
    EXPECT_FALSE(covered(1.0f + WHEEL_POINT_X, 1.0f + WHEEL_POINT_Y));
    EXPECT_TRUE(covered(0.25f, 1.25f));
    // Empties the queue, so that the zero count at the end shows drawAlpha drew the wheel directly
    // without queueing it.
    m_manager->clrAlphaMesh();

    clear();
    object.drawAlpha(true);
    EXPECT_TRUE(covered(1.0f + WHEEL_POINT_X, 1.0f + WHEEL_POINT_Y));
    EXPECT_FALSE(covered(0.25f, 1.25f));
    EXPECT_EQ(m_manager->m_alpha_count, 0);
}

TEST_F(DrawObjectTest, AnInvisibleNodeStillDrawsItsChildrenAndAFlatScaleDrawsNothing)
{
    ModelDesc hidden = TwoNodeModel();
    // Hiding a node drops only its own mesh; the child is still visited and still placed relative
    // to the hidden parent.
    hidden.topNodes[0].visible = false;
    clDrawObject& object = make(hidden, false);
    object.draw(false, true, 0.0f, 0.0f);
    EXPECT_FALSE(covered(0.25f, 1.25f));
    EXPECT_TRUE(covered(1.0f + WHEEL_POINT_X, 1.0f + WHEEL_POINT_Y));

    ModelDesc flat = TwoNodeModel();
    flat.topNodes[0].transform.scale = {0.0f, 0.0f, 0.0f};
    clDrawObject& squashed = make(flat, false);
    // Removes the wheel drawn by the first object, which would otherwise fail the scan below.
    clear();
    squashed.draw(false, true, 0.0f, 0.0f);
    // A wrongly drawn mesh could turn up anywhere, so a grid of points half a unit apart is
    // checked across the view.
    for (float x = -6.0f; x < 6.0f; x += 0.5f) {
        for (float y = -3.5f; y < 3.5f; y += 0.5f) {
            ASSERT_FALSE(covered(x, y)) << x << ", " << y;
        }
    }
}

TEST_F(DrawObjectTest, ABillboardIsPlacedByItsMatrixAndTurnedToTheViewer)
{
    clDrawObject& object = make(TwoNodeModel(), false);
    object.m_billboard = true;
    object.m_matrix.m[12] = -3.0f;
    // The view turned a quarter about y: unturned, the triangles would be seen edge on.
    glpackRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    object.draw(false, true, 5.0f, 0.0f);
    // The turn is undone before looking, so that covered works with the same flat view as in the
    // other tests.
    glpackLoadIdentity();
    // m_matrix's x turns into depth, so the object is seen at the origin, facing the
    // viewer; the offsets are not used.
    EXPECT_TRUE(covered(0.25f, 1.25f));

    clear();
    // The same turn without the billboard flag must show nothing at that point; otherwise the
    // first half would pass even if nothing were turned to the viewer.
    object.m_billboard = false;
    glpackRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    object.draw(false, true, 0.0f, 0.0f);
    glpackLoadIdentity();
    EXPECT_FALSE(covered(0.25f, 1.25f));
}

TEST_F(DrawObjectTest, UpdateStepsOnlyTheAnimatedMaterials)
{
    ModelDesc desc = TwoNodeModel();
    desc.materials[0].flags = 0x2;
    // Only material 0 is given an animation, so it is built as a clDrawMaterialEx and material 1
    // stays the plain type.
    desc.materials[0].animation = ModelMaterialAnimationDesc{0.25f, 0.0f, 0, 0.0f};
    clDrawObject& object = make(desc, false);
    auto* scrolling = dynamic_cast<clDrawMaterialEx*>(object.getMaterial(0));
    ASSERT_NE(scrolling, nullptr);
    EXPECT_EQ(dynamic_cast<clDrawMaterialEx*>(object.getMaterial(1)), nullptr);
    // Element 12 is the x translation of the texture matrix, so a single update must shift the
    // texture sideways.
    const float before = scrolling->m_texture_matrix[12];
    object.update();
    EXPECT_NE(scrolling->m_texture_matrix[12], before);
}
