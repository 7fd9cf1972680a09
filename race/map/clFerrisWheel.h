#pragma once

#include <cstdint>
#include <memory>

class clMeshVBO;

// The ferris wheel of course 3: the wheel model with, over it, additive lamp quads along
// its spokes whose colours and on states follow a precomputed pattern, one pattern frame
// per update. The pattern is designed in a script (initFromLua) and compiled into the
// pattern file (compiled) by a developers' scene; the game reads only the file (init).
// Without a good pattern file the wheel stays invisible.
class clFerrisWheel {
public:
    // Lamp colours by index: red, green, blue.
    static constexpr float ColorList[4][3] = {
        {1.0f, 1.0f, 1.0f},
        {0.8f, 0.2f, 0.2f},
        {0.2f, 0.8f, 0.2f},
        {0.2f, 0.2f, 0.8f},
    };
    // The lamp mesh has 16-bit indices: a wheel has at most this many lamps.
    static constexpr int LAMP_MAX = 65536 / 4;

    // One lamp of one frame.
    struct stLamp {
        uint8_t on;      // 0 off
        uint8_t colour;  // index into ColorList
    };

    // Loads the wheel model and finds its two lamp places.
    clFerrisWheel();
    ~clFerrisWheel();
    clFerrisWheel(const clFerrisWheel&) = delete;
    clFerrisWheel& operator=(const clFerrisWheel&) = delete;

    // Reads the pattern file and builds the lamp mesh. A missing file, or one without a
    // frame, spoke or lamp, shorter than its counts ask, or of more than LAMP_MAX lamps,
    // changes nothing.
    void init();
    // Fills the counts and the pattern from the design script; builds no mesh, and drops
    // the one an earlier init built, so that the wheel shows nothing until the next init.
    // False, and the design empty, when the script does not load or one of its functions
    // does not answer (the log names that call with its arguments): a design with a
    // failed call is never taken for a whole one.
    bool initFromLua();
    // Writes the counts and the pattern to the pattern file, replaced whole
    // (common/file/WholeFile.h); the log names the file when it cannot be written.
    void compiled() const;
    // Advances one pattern frame and recolours the lamps.
    void update();
    // Draws the wheel and its lamps; nothing before a pattern file was read.
    void draw();

    int getFrameCount() const;
    int getDirections() const;
    int getLamps() const;
    int getFrame() const;
    // Lamp `lamp` of spoke `direction` in `frame`; all three must lie within the counts.
    stLamp getLamp(int frame, int direction, int lamp) const;
    // Null until init has read a pattern file.
    const clMeshVBO* getMesh() const;

private:
    struct stPimpl;

    void buildMesh_();
    void resize_(int frames, int directions, int lamps);

    std::unique_ptr<stPimpl> m_pimpl;
};
