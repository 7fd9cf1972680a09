/*
 * Describes a quad that adds its orange light to the picture and writes it at the path the spark
 * class itself names.
 */
#include "tests/support/effect/SparkModelWriter.h"

#include "effect/clCarSpark.h"

ModelDesc SparkFixtureModel()
{
    ModelDesc model = QuadModel();
    ModelMeshDesc& mesh = model.topNodes[0].meshes[0];
    mesh.positions = {{-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};
    // The corners lie sqrt(2), about 1.41, from the centre, so a radius of 1.5 encloses them.
    mesh.sphereRadius = 1.5f;
    model.topNodes[0].sphereRadius = 1.5f;
    model.materials[0].diffuse = SPARK_FIXTURE_COLOR;
    model.materials[0].ambient = SPARK_FIXTURE_COLOR;
    model.materials[0].cullEnable = 0;
    model.materials[0].blendEnable = 1;
    model.materials[0].blendSrc = 0x0302;  // GL_SRC_ALPHA
    model.materials[0].blendDst = 0x0001;  // GL_ONE
    model.materials[0].depthWrite = 0;
    return model;
}

void WriteSparkModel(const std::filesystem::path& root)
{
    WriteModelFile(root, clCarSpark::MODEL_FILE, SparkFixtureModel());
}
