#include "tests/support/common/ImageWriter.h"

#include <sstream>

#include "common/sprite/ImageTables.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SpritePicture.h"

std::string WriteImageFile(const std::string& root, int id, const stDdsFixture& fixture)
{
    return WriteFixtureFile(root, ImageFileList[id].fileName, BuildDds(fixture));
}

std::string WriteImagePicture(const std::string& root, int id, const stPicture& picture)
{
    return WriteSpriteDds(root, ImageFileList[id].fileName, picture);
}

stPicture LabelledPicture(int id, stPicture::tRGBA field) { return SpritePicture(id, {}, field); }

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
