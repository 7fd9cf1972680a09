/*
 * Writes the Lua scripts and the textured box models that the bike and course select scenes read
 * from a data folder. The script writer splices the header's constants into Lua source, so a
 * change to one of them reaches the scripts without a second edit. The model writer makes a
 * texture per course, then a box model that names that texture, enlarged and coloured for the
 * course. Both work from the root folder they are given and keep no state between calls.
 */
#include "tests/support/seq/MenuSceneWriter.h"

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/PixelFont.h"

namespace {

// Creates the missing folders first, because an output stream does not. The stream is a temporary
// that truncates an existing file and closes at the end of its statement, so the text is flushed
// before this returns.
void WriteText(const std::filesystem::path& root, const std::string& name, const std::string& text)
{
    const std::filesystem::path path = root / "data/lua/menu" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string Vector(const std::array<float, 3>& v)
{
    std::ostringstream text;
    text << '{' << v[0] << ", " << v[1] << ", " << v[2] << '}';
    return text.str();
}

// A function of (component) or (index, component) answering from a table.
std::string Function(const std::string& name, const std::string& table, bool indexed)
{
    // Components count from 0 but Lua tables from 1, hence c + 1: with {0, 50, 50}, c = 1 reads
    // the second entry, 50. Lua cannot index a bare table constructor, so the brackets round the
    // table are needed.
    return "function " + name + (indexed ? "(n, c)" : "(c)") + " return (" + table + ")[c + 1] end\n";
}

// White, so that the course's colour shows through, framed, with the model's name along
// the top edge, clear of the middle.
stPicture CoursePreviewPicture(const std::string& name)
{
    constexpr int SIZE = 128;
    constexpr int SCALE = 4;
    stPicture picture(SIZE, SIZE, {64, 64, 64, 255});
    picture.fillRect(4, 4, SIZE - 8, SIZE - 8, {255, 255, 255, 255});
    // Half of the width left over goes to the left of the name, so a name wider than 128 pixels
    // would start at a negative x.
    DrawPixelText(picture, (SIZE - PixelTextWidth(name, SCALE)) / 2, 10, name, SCALE, {32, 32, 32, 255});
    return picture;
}

}  // namespace

void WriteMenuScripts(const std::filesystem::path& root)
{
    WriteText(root, "menu_common.lua",
              "function GetLightAmbient(n, c) if n == 0 then return 0.5 end return 0 end\n"
              "function GetLightDiffuse(n, c) if n == 0 then return 1 end return 0 end\n"
              "function GetLightSpecular(n, c) return 0 end\n"
              "function GetLightPosition(n, c) if c == 2 then return 1000 end return 0 end\n"
              "function GetLightAttenuation(n, c) if c == 0 then return 1 end return 0 end\n"
              "function GetCameraProjection(i) return 45 end\n" +
                  Function("GetCameraPosition", Vector(MENU_COMMON_EYE), false) +
                  "function GetCameraView(c) return 0 end\n"
                  "function GetCenter(i) if i == 0 then return 680 end return 384 end\n");
    WriteText(root, "bike_select.lua",
              Function("GetCameraPosition", Vector(BIKE_EYE), false) +
                  Function("GetCameraView", Vector(BIKE_TARGET), false) + "function GetLength(c) return " +
                  std::to_string(BIKE_RADIUS) +
                  " end\n"
                  "function GetOffset(c) return 0 end\n"
                  "function GetDirection(p, c) return 0 end\n"
                  "function GetPosDir(p, c) return 90 + 72 * p end\n"
                  "function GetBikeProjection(b, c) return 30 + b end\n"
                  "function GetBikeOffset(b, c) return 0 end\n"
                  "function GetBikeOffsetRot(b, c) return 0 end\n"
                  "function GetBikeOffsetNonSelect(b, c) return 0 end\n");
    WriteText(root, "course_select_course.lua",
              "function GetCenter(i) if i == 0 then return " + std::to_string(COURSE_CENTER[0]) + " end return " +
                  std::to_string(COURSE_CENTER[1]) +
                  " end\n"
                  "function GetRotSpeed(i) return " +
                  std::to_string(COURSE_TURN) +
                  " end\n"
                  "function GetModelRotate(n, c) return 0 end\n"
                  "function GetCourseCameraPos(n, c) if c == 2 then return 60 end return 0 end\n"
                  "function GetCourseCameraView(n, c) return 0 end\n");
}

void WriteCoursePreviewModels(const std::filesystem::path& root)
{
    // Pairs by index with COURSE_PREVIEW_COLOR: "ym" takes the second colour. Reordering one list
    // alone would give courses each other's colours.
    const char* const names[5] = {"cs", "ym", "hm", "wg", "fc"};
    for (int course = 0; course < 5; ++course) {
        const std::string texture = std::string("course_preview_") + names[course] + ".dds";
        WriteSpriteDds(root.string(), "data/texture/" + texture, CoursePreviewPicture(names[course]));
        ModelDesc model = BoxModel();
        model.textureNames = {texture};
        model.materials[0].diffuse = COURSE_PREVIEW_COLOR[course];
        model.materials[0].cullEnable = 0;
        ModelMeshDesc& mesh = model.topNodes[0].meshes[0];
        for (auto& position : mesh.positions) {
            for (float& value : position) {
                value *= 8.0f;
            }
        }
        // The menus draw with colour material on: the colour comes with the vertices.
        mesh.colors.assign(mesh.positions.size(), COURSE_PREVIEW_COLOR[course]);
        // The bounding radii of the mesh and its node grow by the same factor as the positions;
        // left alone, they would still describe the box before scaling.
        model.topNodes[0].meshes[0].sphereRadius *= 8.0f;
        model.topNodes[0].sphereRadius *= 8.0f;
        WriteModelFile(root, std::string(names[course]) + ".bin", model);
    }
}
