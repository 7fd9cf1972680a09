/*
 * Turns a course index into one concrete scenery object and forwards update and draw to it. The
 * choice is made once, in the constructor; from then on the calls go through the virtual methods
 * of the base class.
 */
#include "race/map/clMapOtherObject.h"

#include "common/system/clLog.h"
#include "race/map/MapCourseObjects.h"

namespace {

std::unique_ptr<clMapObjectBase> MakeCourseObject(int course)
{
    // A new course needs a case here and an entry in clMapLight's COURSE_FILE, which goes by the
    // same index.
    switch (course) {
    case 0:
        return std::make_unique<clMapObjectHighway>();
    case 1:
        return std::make_unique<clMapObjectYukiyama>();
    case 2:
        return std::make_unique<clMapObjectHonmachi>();
    case 3:
        return std::make_unique<clMapObjectWangan>();
    case 4:
        return std::make_unique<clMapObjectFactory>();
    default:
        Log() << "Unknown course!! . "
              << "race/map/clMapOtherObject.cpp"
              << " - " << __LINE__ << '\n';
        return nullptr;
    }
}

}  // namespace

clMapOtherObject::clMapOtherObject(clEffCourseType course) : m_object(MakeCourseObject(course.getIndex())) {}

clMapOtherObject::~clMapOtherObject() = default;

void clMapOtherObject::update()
{
    if (m_object != nullptr) {
        m_object->update();
    }
}

void clMapOtherObject::draw()
{
    if (m_object != nullptr) {
        m_object->draw();
    }
}
