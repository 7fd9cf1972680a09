/*
 * Exercises a model that must hold exactly one mesh and is drawn any number of times between
 * bind() and unbind(), with a world matrix given to each draw. GetMesh supplies the count that
 * decides this, along with the first mesh and its node. With any other count, or without a model,
 * the object is disabled and its calls do nothing. Results are judged by whether points on the
 * screen are covered.
 */
#include "common/draw/clDrawPrimitives.h"

#include <gtest/gtest.h>

#include "common/draw/clDrawMesh.h"
#include "tests/common/draw/PrimitiveTestScene.h"

using nsSystem::nsMath::clMatrix44f;

using PrimitiveTest = PrimitiveTestScene;

TEST_F(PrimitiveTest, MeshCountsWalkTheWholeTreeAndRecordTheFirstMesh)
{
    const CheckedModel single(QuadInSecondTree());
    std::optional<MDLNode> node;
    std::optional<MDLMesh> mesh;
    EXPECT_EQ(GetMesh(*single.root(), &node, &mesh), 1);
    ASSERT_TRUE(node.has_value());
    // The translation of 2 identifies the returned node as the one that holds the mesh.
    EXPECT_EQ(node->transform().translate[0], 2.0f);
    EXPECT_EQ(mesh->vertexCount(), 4);

    const CheckedModel two(TwoQuads());
    // Emptied so that the values checked next can only come from the second call.
    node.reset();
    mesh.reset();
    EXPECT_EQ(GetMesh(*two.root(), &node, &mesh), 2);
    // A second mesh raises the count but does not replace the node recorded first.
    EXPECT_EQ(*node, *two.root()->topNodes().begin());
}

TEST_F(PrimitiveTest, TheOnlyMeshIsDrawnOncePerWorldMatrixUnderItsNodesTransform)
{
    clDrawPrimitives& quad = primitives(QuadInSecondTree());
    ASSERT_FALSE(quad.isDisabled());
    EXPECT_EQ(quad.m_local_matrix.m[12], 2.0f);
    EXPECT_EQ(quad.m_mesh.m_attribute, 0x2Bu);
    EXPECT_TRUE(quad.m_mesh.m_position_list.empty());
    quad.bind(false, false);
    for (float y : {-2.0f, 0.0f, 2.0f}) {
        quad.draw(Translation(-4.0f, y));
    }
    quad.unbind();
    for (float y : {-2.0f, 0.0f, 2.0f}) {
        // The node's own translation of 2 is added to the world x of -4, giving -2. If the node's
        // transform were dropped, the quad would cover -4 instead.
        EXPECT_TRUE(covered(-2.0f, y)) << y;
        EXPECT_FALSE(covered(-4.0f, y)) << y;
    }
}

TEST_F(PrimitiveTest, BindingSwitchesTheGeneratedProgramsOnUnlessTheCallersProgramIsKept)
{
    clDrawPrimitives& quad = primitives(QuadModel());
    // The second argument keeps the caller's program, so the generated ones stay switched off and
    // no shader becomes current.
    quad.bind(false, true);
    EXPECT_FALSE(m_manager->m_use_shader);
    EXPECT_EQ(m_manager->currentShader(), nullptr);
    quad.unbind();
    quad.bind(false, false);
    EXPECT_TRUE(m_manager->m_use_shader);
    EXPECT_NE(m_manager->currentShader(), nullptr);
    quad.draw(clMatrix44f::identity());
    quad.unbind();
    EXPECT_FALSE(m_manager->m_use_shader);
    EXPECT_EQ(m_manager->currentShader(), nullptr);
    EXPECT_TRUE(covered(0.0f, 0.0f));
}

TEST_F(PrimitiveTest, ModelsWithoutExactlyOneMeshAreDisabledAndDrawNothing)
{
    ModelDesc empty = QuadModel();
    empty.topNodes[0].meshes.clear();
    // Two meshes, no mesh, a null model and a file that does not exist must all end in the same
    // disabled state.
    std::vector<clDrawPrimitives*> disabled = {&primitives(TwoQuads()), &primitives(empty)};
    m_primitives.push_back(std::make_unique<clDrawPrimitives>(nullptr));
    disabled.push_back(m_primitives.back().get());
    m_primitives.push_back(std::make_unique<clDrawPrimitives>("absent.mdl"));
    disabled.push_back(m_primitives.back().get());
    for (clDrawPrimitives* model : disabled) {
        EXPECT_TRUE(model->isDisabled());
        EXPECT_EQ(model->m_material, nullptr);
        // bind() on a disabled model must not switch the generated programs on, or they would
        // affect whatever is drawn next.
        model->bind(false, false);
        model->draw(clMatrix44f::identity());
        model->unbind();
        EXPECT_FALSE(m_manager->m_use_shader);
    }
    EXPECT_FALSE(covered(0.0f, 0.0f));
}

TEST_F(PrimitiveTest, AFlatScaleIsNeverDrawnAndAMissingMaterialFallsBackToTheDefault)
{
    ModelDesc flat = QuadModel();
    // A zero scale on every axis collapses the quad to a point, so nothing may appear even at its
    // centre.
    flat.topNodes[0].transform.scale = {0.0f, 0.0f, 0.0f};
    ModelDesc stray = QuadModel();
    // The model has no material 5. The mesh must still be drawn, with the material that a lookup
    // in an empty list returns.
    stray.topNodes[0].meshes[0].materialIndex = 5;
    clDrawPrimitives& squashed = primitives(flat);
    clDrawPrimitives& fallback = primitives(stray);
    EXPECT_EQ(fallback.m_material, clDrawMesh::materialFor({}, 5));
    EXPECT_NE(squashed.m_material, clDrawMesh::materialFor({}, 0));
    squashed.bind(false, false);
    squashed.draw(clMatrix44f::identity());
    squashed.unbind();
    EXPECT_FALSE(covered(0.0f, 0.0f));
    fallback.bind(false, false);
    fallback.draw(clMatrix44f::identity());
    fallback.unbind();
    EXPECT_TRUE(covered(0.0f, 0.0f));
}
