#pragma once

#include <vector>

#include "race/clEffCourseType.h"

// A course's point lights, read from its light script, of which the four nearest the
// camera light the course each frame. The developers' map viewer edits the list in
// place and writes it back with save.
class clMapLight {
public:
    // One light, as the script and the saved text name its fields.
    struct stLight {
        float pos[3];  // world position
        float col[3];  // diffuse red, green, blue
        float rate;    // falloff: 1 none, smaller values more
    };

    // The most lights a script may list; a longer list is cut to it.
    static constexpr int LIST_MAX = 65536;
    // The ambient kept when the course's script cannot be read: full white, so that a
    // course whose lights are missing still shows.
    static constexpr float DEFAULT_AMBIENT[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    // Reads the course's light set, or the attract set when `attract` is set.
    clMapLight(const clEffCourseType& course, bool attract);

    // Fills light group 2 of the light control from the lights nearest the eye of the
    // current modelview (horizontally) and makes it current; the caller uploads it while
    // the camera's view is the modelview.
    void setup();
    // Writes the list and the ambient to the course's own light script (also for an
    // attract set), replaced whole (common/file/WholeFile.h). A set that was not read
    // whole (a script that did not load, a function that did not answer) is written only
    // where the course has no script yet: a script that exists is never replaced by what
    // a failed read left, and the log says it was kept. True when the script was written;
    // a script that could not be written is named in the log.
    bool save() const;

    // The light script of a course, null for a course outside 0..4.
    static const char* getCourseFile(int course);

    int m_course;
    std::vector<stLight> m_list;
    // Red, green, blue and the scale the three are multiplied by.
    float m_ambient[4] = {DEFAULT_AMBIENT[0], DEFAULT_AMBIENT[1], DEFAULT_AMBIENT[2], DEFAULT_AMBIENT[3]};

private:
    void read_(bool attract);

    // Whether both scripts loaded and every function the set was read through answered.
    bool m_read_whole = false;
};
