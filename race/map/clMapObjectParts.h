#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "common/math/clMatrix44f.h"
#include "race/clEffectService.h"
#include "race/map/MapObjectTables.h"

class clDrawMotion;
class clDrawObject;

// A course's live start banner.
struct stStartLine {
    enum emState {
        STATE_START = 0,
        STATE_NOWORD = 1,
        STATE_GOAL = 2,
    };

    stStartLine(const stStartLineParam& param);
    ~stStartLine();
    stStartLine(const stStartLine&) = delete;
    stStartLine& operator=(const stStartLine&) = delete;

    // Which lettering shows; it only moves on, STATE_START to STATE_NOWORD in the first
    // lap and to STATE_GOAL in the last.
    int state = STATE_START;
    const stStartLineParam* param;
    std::unique_ptr<clDrawObject> null_model;
    std::unique_ptr<clDrawObject> lamp_model;
    std::unique_ptr<clDrawMotion> motion;
    // By state.
    std::array<std::unique_ptr<clDrawObject>, 3> word_model;
};

// A model that leaves a lamp trail. The trail belongs to the effect manager; null when
// there was none when the model was built.
struct stTailObject {
    explicit stTailObject(const char* file);
    ~stTailObject();
    stTailObject(const stTailObject&) = delete;
    stTailObject& operator=(const stTailObject&) = delete;

    std::unique_ptr<clDrawObject> model;
    clEffectService::clTail* tail = nullptr;
};

// What every course's objects have: glows handed to the effect manager's glow pass,
// models with lamp trails and the start banner, each shown only in its road sectors.
// The course classes call the steps in their own order around their own objects.
class clMapObjectParts {
public:
    // Glow length: glows are drawn this much nearer the camera than modelled.
    static constexpr float Length = 3.0f;

    clMapObjectParts(std::span<const stObjectData> glows, std::span<const stObjectData> tails,
                     const stStartLineParam& startLine);
    ~clMapObjectParts();
    clMapObjectParts(const clMapObjectParts&) = delete;
    clMapObjectParts& operator=(const clMapObjectParts&) = delete;

    // Steps the glow and trail models and switches each trail for the current sector.
    void updateObjects();
    // Loops the banner's lamp motion and moves its lettering on from the active player's
    // lap.
    void updateStartLine();
    // Queues the glows of the current sector for the glow pass.
    void drawGlows();
    // Draws the banner's lamps and lettering when its sectors are current.
    void drawStartLine();

    const stStartLine& getStartLine() const { return *m_start_line; }
    const std::vector<std::unique_ptr<stTailObject>>& getTails() const { return m_tails; }

private:
    void updateStartLineState_();

    std::span<const stObjectData> m_glow_list;
    std::span<const stObjectData> m_tail_list;
    std::vector<std::unique_ptr<clDrawObject>> m_glows;
    std::vector<std::unique_ptr<stTailObject>> m_tails;
    std::unique_ptr<stStartLine> m_start_line;
    // Queued glows are drawn later in the frame: the matrix they are placed by lives here.
    nsSystem::nsMath::clMatrix44f m_glow_matrix = nsSystem::nsMath::clMatrix44f::identity();
};
