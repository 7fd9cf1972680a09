#pragma once

#include <memory>

class clDrawMotion;
class clDrawObject;

// A course model that plays its motion (the motion file of the same name, at the file's
// own rate) over and over. The motion's last frame is never shown: reaching it starts
// the loop again.
class clAnimModel {
public:
    explicit clAnimModel(const char* file);
    ~clAnimModel();
    clAnimModel(const clAnimModel&) = delete;
    clAnimModel& operator=(const clAnimModel&) = delete;

    // One frame step, then the pose.
    void update();
    // Translucent meshes are queued.
    void draw();

    const clDrawMotion& getMotion() const { return *m_motion; }

private:
    std::unique_ptr<clDrawObject> m_model;
    std::unique_ptr<clDrawMotion> m_motion;
};
