/*
 * Lua source is built as text from fixture structs and stored below a root folder through
 * WriteDataFile. The ambience script assigns its scalars and per-course tables first, then defines
 * getter functions that index those tables, so the column order the row lambdas write and the
 * column numbers in the getters have to change together. Courses are keyed from 0, while rows and
 * columns sit at Lua's 1-based positions, hence the + 1 in the getters. WriteRaceSoundScripts runs
 * both writers with default values, the ambience ones placed relative to each course's start.
 */
#include "tests/support/race/RaceSoundScriptWriter.h"

#include <iomanip>
#include <sstream>

#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/DataTree.h"

namespace {

// One Lua table per course, indexed from 0, of rows of values.
template <class tRow, class tWrite>
void WriteCourseTable(std::ostream& text, const char* name, const stAmbienceFixture& fixture,
                      const std::vector<tRow> stAmbienceCourseFixture::*rows, tWrite write)
{
    text << name << " = {}\n";
    for (size_t course = 0; course < fixture.courses.size(); ++course) {
        text << name << '[' << course << "] = {\n";
        for (const tRow& row : fixture.courses[course].*rows) {
            text << "  {";
            write(text, row);
            // Lua accepts a comma after the last row, so no row needs special handling; a course
            // without rows becomes an empty table.
            text << "},\n";
        }
        text << "}\n";
    }
}

void WriteCounts(std::ostream& text, const char* name, const stAmbienceFixture& fixture, bool points)
{
    text << name << " = {}\n";
    for (size_t course = 0; course < fixture.courses.size(); ++course) {
        const stAmbienceCourseFixture& c = fixture.courses[course];
        const std::optional<double>& forced = points ? c.pointNum : c.lineNum;
        const double size = static_cast<double>(points ? c.points.size() : c.lines.size());
        // A forced count is written even when it disagrees with the rows: with two points,
        // pointNum 7 writes 7, and an unset pointNum writes 2.
        text << name << '[' << course << "] = " << forced.value_or(size) << '\n';
    }
}

}  // namespace

void WriteObsSoundScripts(const std::filesystem::path& root, const std::array<int, 8>& frames)
{
    std::ostringstream data;
    data << "loopFrame = {\n";
    for (int frame : frames) {
        data << "  " << frame << ",\n";
    }
    data << "}\n";
    // With the default frames getFrameData(0) answers 12 and getFrameData(7) answers 26, while
    // getFrameData(8) finds no entry and answers 0.
    WriteDataFile(root.string(), "data/lua/obs_sound_data.lua", data.str());
    // Slot k is entry k + 1; a missing or short table answers 0 rather than failing.
    WriteDataFile(root.string(), "data/lua/obs_sound.lua",
                  "function getFrameData(k)\n"
                  "  if type(loopFrame) == 'table' and type(loopFrame[k + 1]) == 'number' then\n"
                  "    return loopFrame[k + 1]\n"
                  "  end\n"
                  "  return 0\n"
                  "end\n");
}

void WriteAmbienceScript(const std::filesystem::path& root, const stAmbienceFixture& fixture)
{
    std::ostringstream text;
    // Nine significant digits let a float survive the trip through text; the stream's default of
    // six would round 1234.567 to 1234.57.
    text << std::setprecision(9);
    text << "BG_EFFECT_SPEED = " << fixture.bgEffectSpeed << '\n'
         << "OBS_EFFECT_SPEED = " << fixture.setUp.obsEffectSpeed << '\n'
         << "OBS_EFFECT_RANGE = " << fixture.setUp.obsEffectRange << '\n'
         << "CAR_EFFECT_OFFSET = " << fixture.setUp.carEffectOffset << '\n';
    WriteCounts(text, "POINT_NUM", fixture, true);
    WriteCourseTable(
        text, "POINTS", fixture, &stAmbienceCourseFixture::points, [](std::ostream& out, const stSoundPointFixture& p) {
            // The getters below read these by position: x is the fourth value, so getX takes
            // column 4.
            out << p.sndId << ", " << p.point << ", " << p.volume << ", " << p.x << ", " << p.y << ", " << p.z;
        });
    WriteCounts(text, "LINE_NUM", fixture, false);
    WriteCourseTable(text, "LINES", fixture, &stAmbienceCourseFixture::lines,
                     [](std::ostream& out, const stSoundLineFixture& l) {
                         // getLineData picks these by k from 0: k = 0 is ax and k = 4 is kind.
                         out << l.ax << ", " << l.az << ", " << l.bx << ", " << l.bz << ", " << l.kind;
                     });
    text << "function getDataNum(c) return POINT_NUM[c] end\n"
            "function getSndId(c, i) return POINTS[c][i + 1][1] end\n"
            "function getPoint(c, i) return POINTS[c][i + 1][2] end\n"
            "function getVolume(c, i) return POINTS[c][i + 1][3] end\n"
            "function getX(c, i) return POINTS[c][i + 1][4] end\n"
            "function getY(c, i) return POINTS[c][i + 1][5] end\n"
            "function getZ(c, i) return POINTS[c][i + 1][6] end\n"
            "function getLineDataNum(c) return LINE_NUM[c] end\n"
            "function getLineData(c, j, k) return LINES[c][j + 1][k + 1] end\n";
    WriteDataFile(root.string(), "data/lua/env_sound.lua", text.str());
}

stAmbienceFixture TreeAmbience()
{
    stAmbienceFixture fixture;
    for (size_t course = 0; course < fixture.courses.size(); ++course) {
        const stTreeStart start = TreeCourseStarts(static_cast<int>(course))[0];
        stAmbienceCourseFixture& c = fixture.courses[course];
        // The remainder keeps sndId within 0..3: course 4 gets sound 0 here and sound 1 for the
        // next point.
        c.points.push_back({static_cast<int>(course % 4), -1, 1.0f, start.x + 150.0f, 10.0f, start.z});
        c.points.push_back({static_cast<int>((course + 1) % 4), 2, 1.0f, start.x, 0.0f, start.z + 100.0f});
        c.lines.push_back({start.x - 20.0f, start.z + 50.0f, start.x + 20.0f, start.z + 50.0f, 1});
    }
    return fixture;
}

void WriteRaceSoundScripts(const std::filesystem::path& root)
{
    WriteObsSoundScripts(root);
    WriteAmbienceScript(root, TreeAmbience());
}
