/*
 * Builds the attract demo's test data: a Lua script that answers questions about numbered scenes,
 * and the key files those scenes name. WriteAttractScript turns scene fixtures into a SCENE table
 * followed by functions that look things up in it. TreeAttractScene, TreeAttractView and
 * TreeAttractFilm supply the values for the test data tree, and WriteAttractDataTree writes them
 * out. The fixtures and the key writers have to agree on file names and frame ranges, so a path or
 * a length changes for both together.
 */
#include "tests/support/race/AttractScriptWriter.h"

#include <iomanip>
#include <sstream>

#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/FrameKeyWriter.h"

namespace {

// An empty name becomes Lua's nil, so the script answers nil for that file. Other names go between
// quotes unescaped, so they must hold no quote or backslash.
std::string Text(const std::string& file) { return file.empty() ? "nil" : "\"" + file + "\""; }

// Writes one field of a scene as a list of tables, such as bikes = {{type = 0, ...}, }, where Lua
// accepts the trailing comma. No rows give an empty list, so the script's count of them is 0
// rather than an error.
template <class tRow, class tWrite>
void WriteList(std::ostream& text, const char* name, const std::vector<tRow>& rows, tWrite write)
{
    text << "  " << name << " = {";
    for (const tRow& row : rows) {
        text << "{";
        write(text, row);
        text << "}, ";
    }
    text << "},\n";
}

// One row shape serves three lists, and the functions below give a and b their meaning: bike and
// motion for an action, image and direction for a cut-in, ID and datum for a message.
void WriteEntries(std::ostream& text, const char* name, const std::vector<stAttractEntryFixture>& rows)
{
    WriteList(text, name, rows, [](std::ostream& out, const stAttractEntryFixture& e) {
        out << "frame = " << e.frame << ", a = " << e.a << ", b = " << e.b;
    });
}

void WriteBikes(std::ostream& text, const char* name, const std::vector<stAttractBikeFixture>& rows)
{
    WriteList(text, name, rows, [](std::ostream& out, const stAttractBikeFixture& b) {
        // roll goes out as the number 1 or 0, not as a Lua boolean, in which 0 would count as
        // true. It is written for the others too, though no function asks for it there.
        out << "type = " << b.type << ", roll = " << (b.roll ? 1 : 0) << ", file = " << Text(b.file);
    });
}

void WriteScene(std::ostream& text, int number, const stAttractSceneFixture& s)
{
    text << "SCENE[" << number << "] = {\n"
         << "  startFrame = " << s.startFrame << ", endFrame = " << s.endFrame << ", obs = " << s.obsFlag << ",\n"
         << "  cameraData = " << Text(s.cameraData) << ", cameraPos = " << Text(s.cameraPos)
         << ", gaze = " << Text(s.gaze) << ", projection = " << Text(s.projection) << ",\n"
         << "  cameraType = " << s.cameraType << ", yOffset = " << s.yOffset << ", active = " << s.activeFlag
         << ",\n  repairs = {";
    // Repairs are bare file names, not tables with fields, so they don't go through WriteList.
    for (const std::string& file : s.repairs) {
        text << Text(file) << ", ";
    }
    text << "},\n";
    WriteBikes(text, "bikes", s.bikes);
    WriteBikes(text, "others", s.others);
    WriteEntries(text, "actions", s.actions);
    WriteEntries(text, "cutins", s.cutins);
    WriteEntries(text, "messages", s.messages);
    text << "}\n";
}

// The script functions, in the order the scene calls them, with the expression each
// answers for scene n and entry i.
constexpr const char* FUNCTIONS[][2] = {
    {"getStartFrame", "SCENE[n].startFrame"},
    {"getEndFrame", "SCENE[n].endFrame"},
    {"getObsFlg", "SCENE[n].obs"},
    {"getCameraDataAdr", "SCENE[n].cameraData"},
    {"getCameraPosAdr", "SCENE[n].cameraPos"},
    {"getGazeAdr", "SCENE[n].gaze"},
    {"getProjAdr", "SCENE[n].projection"},
    {"getCameraType", "SCENE[n].cameraType"},
    {"getYoffs", "SCENE[n].yOffset"},
    {"getRepairNum", "#SCENE[n].repairs"},
    {"getRepairAdr", "SCENE[n].repairs[i + 1]"},
    {"getBikeNum", "#SCENE[n].bikes"},
    {"getActiveFlg", "SCENE[n].active"},
    {"getBikeType", "SCENE[n].bikes[i + 1].type"},
    {"getBikeRollFlg", "SCENE[n].bikes[i + 1].roll"},
    {"getBikePosAdr", "SCENE[n].bikes[i + 1].file"},
    {"getOtherNum", "#SCENE[n].others"},
    {"getOtherType", "SCENE[n].others[i + 1].type"},
    {"getOtherPosAdr", "SCENE[n].others[i + 1].file"},
    {"getBikeActionNum", "#SCENE[n].actions"},
    {"getActionFrame", "SCENE[n].actions[i + 1].frame"},
    {"getActionBike", "SCENE[n].actions[i + 1].a"},
    {"getMotionID", "SCENE[n].actions[i + 1].b"},
    {"getCutinNum", "#SCENE[n].cutins"},
    {"getCutinStartFrame", "SCENE[n].cutins[i + 1].frame"},
    {"getCutinImageID", "SCENE[n].cutins[i + 1].a"},
    {"getCutinDirection", "SCENE[n].cutins[i + 1].b"},
    {"getMessageNum", "#SCENE[n].messages"},
    {"getMessageStartFrame", "SCENE[n].messages[i + 1].frame"},
    {"getMessageID", "SCENE[n].messages[i + 1].a"},
    {"getMessageDatum", "SCENE[n].messages[i + 1].b"},
};

constexpr int TREE_COURSE = 3;
constexpr int TREE_FIRST = 1;
constexpr int TREE_LAST = 600;
constexpr float TREE_BIKE_STEP = 1.0f;
constexpr float TREE_FIELD_OF_VIEW = 60.0f;
// The film's scenes after the first ride on the course the game flow plays it on, its
// race start, filmed from close by: the bike from 100 before the start, the camera 30
// ahead of it and up, the car beside it, all moving on 1 a frame.
constexpr int TREE_FILM_COURSE = 0;
constexpr const char* TREE_FILM_EYE = "data/demo/attract_film_eye.bin";
constexpr const char* TREE_FILM_GAZE = "data/demo/attract_film_gaze.bin";
constexpr const char* TREE_FILM_BIKE = "data/demo/attract_film_bike.bin";
constexpr const char* TREE_FILM_CAR = "data/demo/attract_film_car.bin";
// At 1 a frame from frame 1, a run-up of 100 brings the bike to its start at frame 101.
constexpr float TREE_FILM_RUN_UP = 100.0f;
constexpr float TREE_FILM_CAR_SIDE = 8.0f;
constexpr float TREE_FILM_EYE_AHEAD = 30.0f;
constexpr float TREE_FILM_EYE_SIDE = 6.0f;
constexpr float TREE_FILM_EYE_UP = 8.0f;
constexpr float TREE_FILM_GAZE_UP = 2.0f;

// Writes the one set of keys that the film's later scenes share. With a start at z 500, the bike,
// the car and the gaze begin at 400 and the eye at 430, so the camera looks back at the bike.
void WriteFilmKeys(const std::filesystem::path& root)
{
    const stTreeStart start = TreeCourseStarts(TREE_FILM_COURSE)[0];
    const float z = start.z - TREE_FILM_RUN_UP;
    // The four paths take their frames and step from here, which keeps the distances between bike,
    // car and camera the same throughout.
    const auto along = [](float x, float y, float z0) {
        return StraightKeys(TREE_FIRST, TREE_FILM_LAST, {TREE_FIRST, x, y, z0}, 0.0f, TREE_BIKE_STEP);
    };
    WriteFrameBikeFile(root, TREE_FILM_BIKE, along(start.x, 0.0f, z), {});
    WriteFrameBikeFile(root, TREE_FILM_CAR, along(start.x + TREE_FILM_CAR_SIDE, 0.0f, z), {});
    WriteCameraKeyFile(root, TREE_FILM_EYE, along(start.x + TREE_FILM_EYE_SIDE, TREE_FILM_EYE_UP, z + TREE_FILM_EYE_AHEAD));
    WriteCameraKeyFile(root, TREE_FILM_GAZE, along(start.x, TREE_FILM_GAZE_UP, z));
}

}  // namespace

void WriteAttractScript(const std::filesystem::path& root, const stAttractScriptFixture& script)
{
    std::ostringstream text;
    // Nine significant digits are enough for a float to read back as the same value. SCENE has to
    // exist before the scenes below are assigned into it.
    text << std::setprecision(9) << "SCENE = {}\n";
    for (const auto& [number, scene] : script.scenes) {
        WriteScene(text, number, scene);
    }
    for (const auto& [name, expression] : FUNCTIONS) {
        // An answer given for a function replaces its expression for every scene and entry: "0"
        // for getBikeNum yields function getBikeNum(n, i) return 0 end. An answer under a name not
        // in FUNCTIONS is not written. The expressions add 1 to i because Lua lists start at 1, so
        // entry 0 is the first row.
        const auto answer = script.answers.find(name);
        text << "function " << name << "(n, i) return "
             << (answer != script.answers.end() ? answer->second : std::string(expression)) << " end\n";
    }
    WriteDataFile(root.string(), "data/lua/attract.lua", text.str());
}

stAttractSceneFixture TreeAttractScene()
{
    stAttractSceneFixture scene;
    scene.startFrame = TREE_FIRST;
    scene.endFrame = TREE_LAST;
    scene.cameraData = "data/demo/attract0_cam.bin";
    scene.cameraPos = "data/demo/attract0_eye.bin";
    scene.gaze = "data/demo/attract0_gaze.bin";
    scene.projection = "data/demo/attract0_proj.bin";
    scene.bikes = {{0, true, "data/demo/attract0_bike0.bin"}};
    return scene;
}

stAttractTreeView TreeAttractView()
{
    const stTreeStart start = TreeCourseStarts(TREE_COURSE)[0];
    // The two camera points share the start's x and a height of 100, and lie 300 past it and 400
    // short of it, so the view runs level along z.
    return {{start.x, 0.0f, start.z},
            {start.x, 100.0f, start.z + 300.0f},
            {start.x, 100.0f, start.z - 400.0f},
            TREE_FIELD_OF_VIEW};
}

std::map<int, stAttractSceneFixture> TreeAttractFilm()
{
    std::map<int, stAttractSceneFixture> film;
    const stAttractSceneFixture first = TreeAttractScene();
    film[TREE_ATTRACT_SCENE] = first;
    constexpr int LAST_SCENE = 11;
    for (int number = 1; number <= LAST_SCENE; ++number) {
        // Copied from the first scene so that the start frame, camera data and projection carry
        // over, and only what differs is set below.
        stAttractSceneFixture scene = first;
        scene.endFrame = number == LAST_SCENE ? TREE_FILM_LAST : TREE_FILM_SHORT;
        scene.cameraPos = TREE_FILM_EYE;
        scene.gaze = TREE_FILM_GAZE;
        scene.activeFlag = 1;
        // Goes through the bike types 0 to 4: scene 4 has type 4, scene 5 type 0 and scene 11 type
        // 1.
        scene.bikes = {{number % 5, true, TREE_FILM_BIKE}};
        if (number == 3 || number == LAST_SCENE) {
            scene.others = {{0, false, TREE_FILM_CAR}};
        }
        if (number == TREE_FILM_CUTIN_SCENE) {
            // The cut-in comes at frame 2, and the action at frame 3 gives bike 0 motion 2.
            scene.cutins = {{2, 0, 0}};
            scene.actions = {{3, 0, 2}};
        }
        film[number] = scene;
    }
    return film;
}

void WriteAttractDataTree(const std::filesystem::path& root)
{
    const stAttractSceneFixture scene = TreeAttractScene();
    const stAttractTreeView view = TreeAttractView();
    // The bike begins 200 short of the start, so at 1 a frame it is there at frame 201 and 399
    // past it at frame 600.
    const stFrameValue bike = {TREE_FIRST, view.start.x, view.start.y, view.start.z - 200.0f};
    WriteFrameBikeFile(root, scene.bikes[0].file, StraightKeys(TREE_FIRST, TREE_LAST, bike, 0.0f, TREE_BIKE_STEP), {});
    WriteFilmKeys(root);
    const stFrameValue eye = {TREE_FIRST, view.eye.x, view.eye.y, view.eye.z};
    const stFrameValue gaze = {TREE_FIRST, view.gaze.x, view.gaze.y, view.gaze.z};
    // Steps of 0 keep the eye and the gaze still while the bike rides by.
    WriteCameraKeyFile(root, scene.cameraPos, StraightKeys(TREE_FIRST, TREE_LAST, eye, 0.0f, 0.0f));
    WriteCameraKeyFile(root, scene.gaze, StraightKeys(TREE_FIRST, TREE_LAST, gaze, 0.0f, 0.0f));
    // Two keys of the same value, at the first and last frame, hold the field of view steady over
    // the ride.
    WriteProjectionKeyFile(root, scene.projection, {{TREE_FIRST, view.fieldOfView}, {TREE_LAST, view.fieldOfView}});
    WriteCameraDataFile(root, scene.cameraData, view.fieldOfView);
    stAttractScriptFixture script;
    script.scenes = TreeAttractFilm();
    WriteAttractScript(root, script);
}
