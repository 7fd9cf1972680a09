/*
 * Turns a table of model and texture names into blended quad model files and the textures they
 * read, so that smoke and snow differ in the tree only by their file names.
 */
#include "tests/support/effect/SmokeModelWriter.h"

#include "tests/support/common/DdsWriter.h"

ModelDesc SmokePuffModel(const std::string& texture)
{
    ModelDesc model = QuadModel();
    model.textureNames = {texture};
    ModelMaterialDesc& material = model.materials[0];
    material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.cullEnable = 0;
    material.blendEnable = 1;
    material.depthWrite = 0;
    // The material's texture is given as an index into textureNames, whose only entry is 0.
    material.textures[0] = 0;
    return model;
}

void WriteSmokeModels(const std::filesystem::path& root)
{
    const struct {
        const char* model;
        const char* texture;
    } files[] = {{"ef_ch_smoke.bin", "ef_ch_smoke.dds"},     {"ef_ch_smoke02.bin", "ef_ch_smoke02.dds"},
                 {"ef_ch_smoke03.bin", "ef_ch_smoke03.dds"}, {"ef_nn_snow01A.bin", "ef_nn_snow01.dds"},
                 {"ef_nn_snow01B.bin", "ef_nn_snow01.dds"},  {"ef_nn_snow02.bin", "ef_nn_snow02.dds"}};
    stDdsFixture image;
    image.layout = enDdsLayout::RGBA8888;
    image.red = SMOKE_TEXTURE_COLOR[0];
    image.green = SMOKE_TEXTURE_COLOR[1];
    image.blue = SMOKE_TEXTURE_COLOR[2];
    for (const auto& file : files) {
        WriteModelFile(root, file.model, SmokePuffModel(file.texture));
        // ef_nn_snow01.dds stands in two rows, so the second finds it already there; a texture
        // present before the call keeps its picture too.
        if (!std::filesystem::exists(root / "data" / "texture" / file.texture)) {
            WriteDdsTexture(root.string(), file.texture, image);
        }
    }
}
