#pragma once

#include <memory>
#include <vector>

#include "common/math/clMatrix44f.h"
#include "race/clEffCourseType.h"

class clDrawObject;
class clDrawPrimitiveVBO;
class clLightTailManager;
class clLightTailPrimitiveVBO;

// The course's lamps: street lamps, tunnel, signal and warning lights, lit signs, each
// drawn as a camera-facing sprite, all lamps of a kind in one draw, with a smaller twin
// that the lamp-trail pass turns into streaks. The lamps stand at named null nodes of
// the course's lamp-node models; the tables below name the nodes and their kinds.
//
// A scene makes one after its effect manager, whose light-tail manager draws the twins,
// and draws it once a drawn frame with its camera's view on the model-view matrix.
// Deleted before the effect manager, it withdraws its twins; after it, it has nothing
// left to withdraw. Main thread only.
class clCourseLightManager {
public:
    static constexpr int KIND_MAX = 21;
    // How far a pulled lamp is drawn nearer the camera, and how much higher with flag A.
    static constexpr float PULL = 5.0f;
    static constexpr float LIFT = 2.0f;
    static constexpr float TAIL_SCALE = 0.6f;

    struct stModelData {
        const char* file;
        unsigned char pullA;
        unsigned char pullB;
    };
    struct stLightNode {
        const char* name;
        int kind;
    };
    struct stLightData {
        const stLightNode* nodes;
        int nodeCount;
        const char* const* models;
        int modelCount;
    };
    static const stModelData ModelData[KIND_MAX];
    static const stLightData LightData[clEffCourseType::NUM];
    // The room reserved in each kind's list, per course: a capacity, not a limit.
    static const int NullSizeList[clEffCourseType::NUM][KIND_MAX];
    static const nsSystem::nsMath::clMatrix44f& scale();

    // The lamps of the work space's course.
    clCourseLightManager();
    ~clCourseLightManager();
    clCourseLightManager(const clCourseLightManager&) = delete;
    clCourseLightManager& operator=(const clCourseLightManager&) = delete;

    void update() {}
    // Places every lamp and its twin facing the camera and draws the lamps, one draw a
    // kind.
    void draw();

    int getCourse() const { return m_course; }
    // The lamps of `kind` (their node matrices, in table order).
    const std::vector<const nsSystem::nsMath::clMatrix44f*>& getInstances(int kind) const
    {
        return m_instances[static_cast<std::size_t>(kind)];
    }
    const clDrawPrimitiveVBO* getLamps(int kind) const { return m_lamps[static_cast<std::size_t>(kind)].get(); }
    const clDrawPrimitiveVBO* getTails(int kind) const { return m_tails[static_cast<std::size_t>(kind)].get(); }
    const clLightTailPrimitiveVBO* getTailPrimitive(int kind) const
    {
        return m_tail_primitives[static_cast<std::size_t>(kind)];
    }

    // What the lamps face: the camera's axes in the world (the view's rotation turned
    // back) and its position.
    struct stCamera {
        nsSystem::nsMath::clMatrix44f facing;
        float eye[3];
    };
    static stCamera Camera(const nsSystem::nsMath::clMatrix44f& view);
    // A lamp of `model`'s kind at `node`: pulled toward the camera for the pulled kinds
    // (a lamp at the camera only lifted), turned to face it. Its twin is this × scale().
    static nsSystem::nsMath::clMatrix44f LampMatrix(const nsSystem::nsMath::clMatrix44f& node, const stModelData& model,
                                                    const stCamera& camera);

private:
    void findNodes_();
    void createKinds_();

    int m_course = 0;
    std::vector<std::unique_ptr<clDrawPrimitiveVBO>> m_lamps;
    std::vector<std::unique_ptr<clDrawPrimitiveVBO>> m_tails;
    std::vector<clLightTailPrimitiveVBO*> m_tail_primitives;
    std::vector<std::vector<const nsSystem::nsMath::clMatrix44f*>> m_instances;
    std::vector<std::unique_ptr<clDrawObject>> m_models;
    const stLightData* m_data = nullptr;
    clLightTailManager* m_tail_manager = nullptr;
};
