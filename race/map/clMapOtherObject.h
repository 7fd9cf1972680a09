#pragma once

#include <memory>

#include "race/clEffCourseType.h"

class clMapObjectBase;

// The animated and glowing scenery of one course, which the course models cannot show:
// the object class of the course, built with the map. A course outside 0..4 is reported
// and has none; update and draw then do nothing.
class clMapOtherObject {
public:
    explicit clMapOtherObject(clEffCourseType course);
    ~clMapOtherObject();
    clMapOtherObject(const clMapOtherObject&) = delete;
    clMapOtherObject& operator=(const clMapOtherObject&) = delete;

    void update();
    void draw();

    // The course's object; null for an unknown course.
    clMapObjectBase* getObject() const { return m_object.get(); }

private:
    std::unique_ptr<clMapObjectBase> m_object;
};
