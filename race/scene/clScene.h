#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/math/stVector3.h"
#include "common/sprite/clSpriteAnime.h"

class clDrawObject;
class clFrameBike;
class clFrameCamera;
class clLuaObject;
class clMMVIEW;
class clSpriteManager;

// One scripted scene of the attract loop or the ending: keyframed bikes and traffic
// cars move along prepared paths, rider actions fire at given frames, a keyframed
// camera films them, cut-in animations interrupt the action and message numbers are
// handed to the owner at given frames. The scene is entry n of "data/lua/attract.lua".
// It does not draw bikes or cars: its owner takes them with getBike and getOther and
// poses its models from them, and ends the scene when it likes (the frame counter runs
// on past the end frame).
//
// A script that does not load leaves a scene of nothing (every number 0); a missing file
// name reads as "nofile"; counts below 0 read as 0; an action naming no bike is skipped;
// a cut-in picture outside 0..4 plays picture 0.
class clScene {
public:
    struct stAction {
        int frame;
        int bike;
        int motion;
    };
    struct stCutin {
        int frame;
        int picture;
        int direction;  // 0 or 1, kept unused
    };
    struct stMessage {
        int frame;
        int id;
        int anchor;  // 0..3
    };

    static constexpr const char* SCRIPT = "data/lua/attract.lua";
    // Sprite animations of the cut-in pictures 0..4.
    static constexpr int animID[5] = {75, 76, 72, 73, 74};
    // Updates for which a cut-in holds the scene still, and after which it ends.
    static constexpr int CUTIN_PAUSE = 160;
    static constexpr int CUTIN_END = 180;

    // `sprites` null: the graphic frame's normal sprite list.
    clScene(int number, clSpriteManager* sprites);
    ~clScene();
    clScene(const clScene&) = delete;
    clScene& operator=(const clScene&) = delete;

    // One frame (the argument is not used).
    void update(float);
    // Back to the start frame with the same data.
    void reset();
    // Places the camera and every bike (not the traffic cars): turned by `degrees` about
    // the vertical axis, then moved to `point`.
    void setDatum(const stVector3* point, float degrees);

    // Bike or traffic car i; an index outside the list is reported and answered null.
    clFrameBike* getBike(int i) const;
    clFrameBike* getOther(int i) const;
    int getBikeNum() const { return static_cast<int>(m_bikes.size()); }
    int getOtherNum() const { return static_cast<int>(m_others.size()); }
    // Whether an action names bike i and that bike is of a type other than 0 and 2.
    bool checkActionBike(int i) const;

    bool isPlayingCutin() const { return m_cutin_counter != -1; }
    bool isPause() const { return isPlayingCutin() && m_cutin_counter < CUTIN_PAUSE; }
    // The message of this frame, -1 when none, and its screen anchor (1 when none).
    int getMessageID() const;
    int getMessageDatum() const;

    void getCameraPos(stVector3* out) const;
    std::unique_ptr<clMMVIEW> createMMVIEW() const;
    void setupMMVIEW(clMMVIEW* view) const;
    void setView() const;
    void cutinDraw();
    void repairDraw();

    int getFrame() const { return m_frame; }
    int getStartFrame() const { return m_start_frame; }
    int getEndFrame() const { return m_end_frame; }
    bool isActive() const { return m_active; }
    bool getObsFlag() const { return m_obs_flag; }
    int getRepairNum() const { return static_cast<int>(m_repairs.size()); }
    int getCutinCounter() const { return m_cutin_counter; }
    const clSpriteAnime& getCutinAnime() const { return m_cutin; }
    clFrameCamera* getCamera() const { return m_camera.get(); }
    clSpriteManager* getSpriteManager() const { return m_sprites; }
    const std::vector<stAction>& getActions() const { return m_actions; }
    const std::vector<stCutin>& getCutins() const { return m_cutins; }
    const std::vector<stMessage>& getMessages() const { return m_messages; }

private:
    void read_(clLuaObject& lua, int number);
    void readCamera_(clLuaObject& lua, int number);
    void readBikes_(clLuaObject& lua, int number);
    void readTables_(clLuaObject& lua, int number);
    // False while a cut-in holds the scene still (or in the update it ends).
    bool updateCutin_();

    int m_frame = 1;
    int m_start_frame = 0;
    int m_end_frame = 0;
    std::unique_ptr<clFrameCamera> m_camera;
    std::vector<std::unique_ptr<clDrawObject>> m_repairs;
    bool m_active = false;
    std::vector<stAction> m_actions;
    std::vector<std::unique_ptr<clFrameBike>> m_bikes;
    std::vector<std::unique_ptr<clFrameBike>> m_others;
    clSpriteManager* m_sprites;
    std::vector<stCutin> m_cutins;
    int m_cutin_counter = -1;
    clSpriteAnime m_cutin{nullptr};
    std::vector<stMessage> m_messages;
    int m_message = -1;
    bool m_obs_flag = false;
};
