#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clDrawPrimitiveVBO.h"
#include "common/draw/clDrawPrimitives.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/ModelFileWriter.h"

// A 1360 × 768 orthographic view of 100 pixels per unit with the origin in the middle,
// no culling view and no lighting, and the primitive models each test builds from model
// descriptions written into its working folder.
class PrimitiveTestScene : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        setUpFlatView();
    }
    void TearDown() override
    {
        m_primitives.clear();
        m_vbos.clear();
        clMeshVBO::forcibly_cancel();
        glpackUseProgram(0);
        DrawTestScene::TearDown();
    }

    std::string write(const ModelDesc& desc)
    {
        const std::string name = "model" + std::to_string(m_written++) + ".mdl";
        WriteModelFile(m_work.path(), name, desc);
        return name;
    }
    clDrawPrimitives& primitives(const ModelDesc& desc)
    {
        m_primitives.push_back(std::make_unique<clDrawPrimitives>(write(desc).c_str()));
        return *m_primitives.back();
    }
    clDrawPrimitiveVBO& parts(const ModelDesc& desc, int count, bool colors)
    {
        m_vbos.push_back(std::make_unique<clDrawPrimitiveVBO>(write(desc).c_str(), count, colors));
        return *m_vbos.back();
    }

    int m_written = 0;
    std::vector<std::unique_ptr<clDrawPrimitives>> m_primitives;
    std::vector<std::unique_ptr<clDrawPrimitiveVBO>> m_vbos;
};

inline nsSystem::nsMath::clMatrix44f Translation(float x, float y, float z = 0.0f)
{
    nsSystem::nsMath::clMatrix44f m = nsSystem::nsMath::clMatrix44f::identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// The quad's mesh in a child ("holder", at x = 2) of the second of two top nodes.
inline ModelDesc QuadInSecondTree()
{
    ModelDesc model = QuadModel();
    ModelNodeDesc holder;
    holder.id = "holder";
    holder.transform.translate = {2.0f, 0.0f, 0.0f};
    holder.meshes = model.topNodes[0].meshes;
    ModelNodeDesc first;
    ModelNodeDesc second;
    second.children.push_back(holder);
    model.topNodes = {first, second};
    model.namedNodes.clear();
    return model;
}

inline ModelDesc TwoQuads()
{
    ModelDesc model = QuadModel();
    ModelNodeDesc child;
    child.meshes = model.topNodes[0].meshes;
    model.topNodes[0].children.push_back(child);
    return model;
}
