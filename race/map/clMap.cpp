/*
 * Loads the models a course names, prepares their materials for the point lights and draws them in
 * passes picked by a bit mask. The constructor builds everything; update and draw then test both
 * the bit and the pointer, so a model the course does not name is passed over. Both road passes go
 * through drawRoad_, which lends the active view another far clip for the length of one draw.
 */
#include "race/map/clMap.h"

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/clMMVIEW.h"
#include "common/lua/clLuaObject.h"
#include "race/map/clMapOtherObject.h"

namespace {

constexpr const char* CONFIG_FILE = "data/lua/race/race_config.lua";

// A course model: static, lit as the course is; none when the course names none.
std::unique_ptr<clDrawObject> LoadCourseModel(const char* file)
{
    if (file == nullptr) {
        return nullptr;
    }
    auto model = std::make_unique<clDrawObject>(file, false, true, false);
    clMap::setupMaterial(*model);
    return model;
}

bool Has(clMap::emMapID mask, clMap::emMapID part) { return (mask & part) != 0; }

}  // namespace

clMap::clMap(clEffCourseType course, bool attract)
    : m_other_object(std::make_unique<clMapOtherObject>(course)), m_light(course, attract)
{
    const int index = course.getIndex();
    // An index out of range leaves the three models null and the road clip at 0; the course
    // objects and the lights were already built in the initialiser list and deal with such an
    // index themselves.
    if (index < 0 || index >= clEffCourseType::NUM) {
        return;
    }
    m_road = LoadCourseModel(course.getRoadModel());
    m_object = LoadCourseModel(course.getObjectModel());
    m_light_wall = LoadCourseModel(course.getLightWallModel());
    m_road_clip = ReadRoadClip(course);
}

float clMap::ReadRoadClip(clEffCourseType course)
{
    float clip = 0.0f;
    clLuaObject lua;
    lua.load(CONFIG_FILE);
    if (!lua.isFailed() && lua.call("%s%d", "GetMapClip", course.getIndex())) {
        clip = static_cast<float>(lua.getResultNumber());
    }
    lua.finish();
    return clip;
}

clMap::~clMap() = default;

void clMap::setupMaterial(clDrawObject& model)
{
    // The first null material ends the loop, so no count is needed.
    for (int i = 0; clDrawMaterial* material = model.getMaterial(i); ++i) {
        material->m_lighting = true;
        material->m_flags = (material->m_flags & ~MATERIAL_LIGHTING_A) | MATERIAL_LIGHTING_B;
    }
}

void clMap::update(emMapID mask)
{
    if (Has(mask, MAP_ROAD) && m_road != nullptr) {
        m_road->update();
    }
    if (Has(mask, MAP_OBJECT) && m_object != nullptr) {
        m_object->update();
    }
    if (Has(mask, MAP_LIGHT_WALL) && m_light_wall != nullptr) {
        m_light_wall->update();
    }
    if (Has(mask, MAP_OTHER_OBJECT)) {
        m_other_object->update();
    }
}

// Only the frustum test of the road's nodes sees the road clip; the projection stays.
template <class tDraw>
void clMap::drawRoad_(tDraw draw)
{
    clMMVIEW* view = clMMVIEW::active;
    if (m_road_clip <= 0.0f || view == nullptr) {
        draw();
        return;
    }
    float far = 0.0f;
    float near = 0.0f;
    view->getClip(&far, &near);
    view->setClip(m_road_clip, near);
    view->setFrustum();
    draw();
    // Later drawing uses the same view, so its own clips are put back; setFrustum follows each
    // setClip so that culling works from the values just set.
    view->setClip(far, near);
    view->setFrustum();
}

void clMap::draw(emMapID mask)
{
    // Opaque parts come before translucent ones, which blend over what is already in the frame.
    if (Has(mask, MAP_OBJECT) && m_object != nullptr) {
        m_object->draw(true, true, 0.0f, 0.0f);
    }
    if (Has(mask, MAP_ROAD) && m_road != nullptr) {
        drawRoad_([this] { m_road->draw(true, true, 0.0f, 0.0f); });
    }
    if (Has(mask, MAP_ROAD_ALPHA) && m_road != nullptr) {
        drawRoad_([this] { m_road->drawAlpha(true); });
    }
    if (Has(mask, MAP_OBJECT_ALPHA) && m_object != nullptr) {
        m_object->drawAlpha(true);
    }
    if (Has(mask, MAP_LIGHT_WALL) && m_light_wall != nullptr) {
        m_light_wall->drawAlpha(true);
    }
    if (Has(mask, MAP_OTHER_OBJECT)) {
        m_other_object->draw();
    }
}
