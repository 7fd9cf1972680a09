#pragma once

#include <memory>
#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/clMatrix44f.h"
#include "common/math/clVector.h"
#include "common/sprite/clSpriteAnime.h"
#include "race_console/clConsoleBase.h"

class clDrawObject;
class clEffCourseType;

namespace ns3DMap {
// The map models of the five courses.
inline constexpr const char* FileName[5] = {"cs_navi.bin", "ym_navi.bin", "hm_navi.bin", "wg_navi.bin", "fc_navi.bin"};
}  // namespace ns3DMap

namespace ns2DInfo {
// Rows of the dot animation by picture: play mode, first frame, frame count.
struct stAnimData {
    int mode;
    int start;
    int count;
};
inline constexpr stAnimData AnimData[9] = {{2, 1, 1},    {6, 1, 59},   {6, 61, 59},  {6, 121, 59}, {6, 181, 59},
                                           {6, 241, 59}, {6, 301, 59}, {6, 361, 49}, {6, 421, 59}};
// Image parts of every dot and the UV entries they show.
inline constexpr int BaseReplaceID[8][2] = {{398, 112}, {750, 111}, {565, 113}, {566, 114},
                                            {567, 115}, {568, 116}, {642, 108}, {569, 109}};
}  // namespace ns2DInfo

// Fill `out` as the GL orthographic projection and the GLU look-at define theirs.
void CreateOrthoMatrix(nsSystem::nsMath::clMatrix44f* out, float left, float right, float bottom, float top,
                       float zNear, float zFar);
void CreateLookAtMatrix(nsSystem::nsMath::clMatrix44f* out, float eyeX, float eyeY, float eyeZ, float centreX,
                        float centreY, float centreZ, float upX, float upY, float upZ);

// The course's map model seen from straight above, turned so that the player's bike
// points up and centred on the map's place on the screen, at 0.0384 pixels per unit.
// The model loads at the first draw: models make GL objects, and the console is built on
// the race's thread, where no GL context is current.
class clConsole3DMap {
public:
    explicit clConsole3DMap(const clEffCourseType& course);
    ~clConsole3DMap();
    clConsole3DMap(const clConsole3DMap&) = delete;
    clConsole3DMap& operator=(const clConsole3DMap&) = delete;

    void update(const nsSystem::nsMath::clVector2f& centre, const clMatrix& posture);
    // Into the bound target; leaves the model-view matrix selected.
    void draw();

private:
    const char* m_file;
    std::unique_ptr<clDrawObject> m_model;
    nsSystem::nsMath::clVector2f m_centre;
    clMatrix m_posture = clMatrix::identity();
};

// The runners' dots on the map, placed around the map centre as the map turns.
class clConsoleMap2DInfo {
public:
    explicit clConsoleMap2DInfo(clSpriteManager* spriteManager);
    ~clConsoleMap2DInfo();
    clConsoleMap2DInfo(const clConsoleMap2DInfo&) = delete;
    clConsoleMap2DInfo& operator=(const clConsoleMap2DInfo&) = delete;

    void update(const nsSystem::nsMath::clVector2f& centre, const clMatrix& posture);
    // Enters the dots that show and the player's mark.
    void draw();
    // The list the dots enter into; the dots take their pictures here.
    void setSpriteManager(clSpriteManager* spriteManager);

    float getScale() const { return m_scale; }
    int getDotCount() const { return static_cast<int>(m_dots.size()); }
    int getPicture(int dot) const { return m_pictures[static_cast<size_t>(dot)]; }
    const clSpriteAnime& getDot(int dot) const { return *m_dots[static_cast<size_t>(dot)]; }
    // Where the last update placed the dot, in screen pixels.
    const nsSystem::nsMath::clVector2f& getDotPosition(int dot) const { return m_positions[static_cast<size_t>(dot)]; }
    // Whether the last draw entered the dot.
    bool isDrawn(int dot) const { return m_drawn[static_cast<size_t>(dot)]; }

private:
    bool isShown_(int dot) const;

    clSpriteManager* m_sprite_manager;
    float m_scale = 0.0f;
    std::vector<std::unique_ptr<clSpriteAnime>> m_dots;
    std::vector<int> m_pictures;
    std::vector<nsSystem::nsMath::clVector2f> m_positions;
    std::vector<char> m_drawn;
    nsSystem::nsMath::clVector2f m_centre;
};

// The race console's course map: the map model and the dots rendered into render
// target 13 each frame and shown through the window animation's mask over a framing
// animation; it opens when the race starts and closes at the goal. It draws at once,
// through a sprite list of its own.
class clConsoleMap : public clConsoleBase {
public:
    enum emState { STATE_WAIT = 0, STATE_OPEN = 1, STATE_RUN = 2, STATE_CLOSE = 3 };

    clConsoleMap(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleMap() override;
    void update() override;
    void draw() override;

    int getState() const;
    // The map centre on the screen, as the base animation last placed it.
    nsSystem::nsMath::clVector2f getCentre() const;
    const clConsoleMap2DInfo& getInfo() const;
    const clSpriteAnime& getBaseAnime() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
