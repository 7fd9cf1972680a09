/*
 * Turns image table ids into DDS files and writes the Lua script of the screen effect. The image
 * writers take just the file name from the table and leave encoding and writing to the DDS
 * helpers; an id is a direct index, so it must lie within the table. The script joins two parts:
 * correction tables generated from the rows, then a fixed text.
 */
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

// The loop stores its functions in _G under composed names, so GetHDRIAttractBloomRate returns
// 0.8. MapPoint and its neighbours take i from 0 while Lua tables start at 1, hence i + 1.
const char* const SCREEN_EFFECT_TREE_SCRIPT =
    "function GetBlurSpeedRate(course) return 0.6 end\n"
    "function GetBlurMaxRate(course) return 0.9 end\n"
    "function GetBlurRunRate(course) return 0.5 end\n"
    "function GetLightTailNormal() return 0.8 end\n"
    "function GetLightTailLong() return 0.92 end\n"
    "USE_HDR = 1\n"
    "local Map = { {1000, 1.2, 1.0}, {0, 1.0, 1.0} }\n"
    "local Sets = { [''] = {0.6, 1.0}, Attract = {0.8, 1.25} }\n"
    "for set, values in pairs(Sets) do\n"
    "  _G['GetHDRI' .. set .. 'BloomRate'] = function(course) return values[1] end\n"
    "  _G['GetHDRI' .. set .. 'Exposure'] = function(course) return values[2] end\n"
    "  _G['GetHDRI' .. set .. 'Contrast'] = function(course) return 0.0 end\n"
    "  _G['GetHDRI' .. set .. 'MapMax'] = function(course) return #Map end\n"
    "  _G['GetHDRI' .. set .. 'MapPoint'] = function(course, i) return Map[i + 1][1] end\n"
    "  _G['GetHDRI' .. set .. 'MapBloomRate'] = function(course, i) return Map[i + 1][2] end\n"
    "  _G['GetHDRI' .. set .. 'MapExpRate'] = function(course, i) return Map[i + 1][3] end\n"
    "end\n";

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
        // Rows are asked for from 0, so r = 0 reads entry 1. The comma left after the last value
        // is legal in a Lua table.
        script << "}\nfunction GetCorrection" << names[f] << "(r) return " << names[f] << "[r + 1] end\n";
    }
    script << SCREEN_EFFECT_TREE_SCRIPT;
    WriteDataFile(root, "data/lua/effect/screen_effect.lua", script.str());
}
