#pragma once

#include <memory>

#include "race/clEffCourseType.h"
#include "race/map/clMapLight.h"

class clDrawObject;
class clMapOtherObject;

// The drawn scenery of one course: the road, the roadside objects and the light walls
// (three course models), the course's animated objects and its point lights. A sequence
// that shows a course builds one on the main thread, updates it once a frame and draws
// it in passes, each pass a mask of the parts it draws; the order of passes is the
// caller's. The road may be culled at a distance of its own (the road clip), shorter or
// longer than the view's.
class clMap {
public:
    enum emMapID : unsigned {
        MAP_ROAD = 1,           // road: opaque, road clip applied
        MAP_OBJECT = 2,         // objects: opaque
        MAP_ROAD_ALPHA = 4,     // road: translucent, road clip applied
        MAP_OBJECT_ALPHA = 8,   // objects: translucent
        MAP_LIGHT_WALL = 16,    // light walls: translucent
        MAP_OTHER_OBJECT = 32,  // the course's animated objects
        MAP_ALL = 63,
    };

    // `attract`: the attract light set instead of the course's own.
    clMap(clEffCourseType course, bool attract);
    ~clMap();
    clMap(const clMap&) = delete;
    clMap& operator=(const clMap&) = delete;

    // Animates the materials of the road, object and light-wall models and steps the
    // course objects; the translucent bits do nothing here.
    void update(emMapID mask);
    // Draws the parts of the mask with the current view and lights, in the fixed order
    // objects, road, road translucent, objects translucent, light walls, course objects.
    void draw(emMapID mask);
    // Puts the lights nearest the camera into light group 2.
    void setupLight() { m_light.setup(); }

    // Has the course's point lights light every material of `model`.
    static void setupMaterial(clDrawObject& model);
    // The course's road clip from the race configuration; 0 when the script or its
    // function is missing.
    static float ReadRoadClip(clEffCourseType course);

    clMapLight& getLight() { return m_light; }
    float getRoadClip() const { return m_road_clip; }
    clDrawObject* getRoadModel() const { return m_road.get(); }
    clDrawObject* getObjectModel() const { return m_object.get(); }
    clDrawObject* getLightWallModel() const { return m_light_wall.get(); }
    clMapOtherObject& getOtherObject() const { return *m_other_object; }

private:
    template <class tDraw>
    void drawRoad_(tDraw draw);

    std::unique_ptr<clDrawObject> m_road;
    std::unique_ptr<clDrawObject> m_object;
    std::unique_ptr<clDrawObject> m_light_wall;
    std::unique_ptr<clMapOtherObject> m_other_object;
    clMapLight m_light;
    // 0 or less: the view's own far clip.
    float m_road_clip = 0.0f;
};

constexpr clMap::emMapID operator|(clMap::emMapID a, clMap::emMapID b)
{
    return static_cast<clMap::emMapID>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
