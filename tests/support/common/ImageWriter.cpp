#include "tests/support/common/ImageWriter.h"

#include <filesystem>
#include <sstream>

#include "common/sprite/ImageTables.h"
#include "tests/support/common/PixelFont.h"
#include "tests/support/common/SaveDataWriter.h"

std::string WriteImageFile(const std::string& root, int id, const stDdsFixture& fixture)
{
    return WriteFixtureFile(root, ImageFileList[id].fileName, BuildDds(fixture));
}

std::string WriteImagePicture(const std::string& root, int id, const stPicture& picture)
{
    return WriteSpriteDds(root, ImageFileList[id].fileName, picture);
}

stPicture LabelledPicture(int id, stPicture::tRGBA field)
{
    const clImageResourceManager::stFileData& image = ImageFileList[id];
    const int width = static_cast<int>(image.realSize[0]);
    const int height = static_cast<int>(image.realSize[1]);
    // The field first and the frame over its edges: the pixels are set once, not twice.
    stPicture picture(width, height, field);
    constexpr stPicture::tRGBA FRAME{160, 160, 160, 255};
    picture.fillRect(0, 0, width, 2, FRAME);
    picture.fillRect(0, height - 2, width, 2, FRAME);
    picture.fillRect(0, 0, 2, height, FRAME);
    picture.fillRect(width - 2, 0, 2, height, FRAME);
    const std::string name = std::filesystem::path(image.fileName).stem().string();
    int scale = 4;
    while (scale > 1 && PixelTextWidth(name, scale) + 8 * scale > width) {
        scale /= 2;
    }
    DrawPixelText(picture, 4 * scale, 4 * scale, name, scale, {255, 255, 255, 255});
    return picture;
}

void WriteScreenEffectScript(const std::string& root, const stCorrectionRow (&rows)[6])
{
    std::ostringstream script;
    const char* const names[3] = {"Brightness", "Contrast", "Gamma"};
    for (int f = 0; f < 3; ++f) {
        script << "local " << names[f] << " = {";
        for (const stCorrectionRow& row : rows) {
            const float value = f == 0 ? row.brightness : f == 1 ? row.contrast : row.gamma;
            script << value << ", ";
        }
        script << "}\nfunction GetCorrection" << names[f] << "(r) return " << names[f] << "[r + 1] end\n";
    }
    WriteDataFile(root, "data/lua/effect/screen_effect.lua", script.str());
}
