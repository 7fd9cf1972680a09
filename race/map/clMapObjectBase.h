#pragma once

// One course's animated and glowing scenery, built, updated and drawn with the course
// map. The base shows nothing; each course's class overrides both operations.
class clMapObjectBase {
public:
    virtual ~clMapObjectBase() = default;
    // Once a frame, in the owning sequence's step.
    virtual void update() {}
    // In the course-object pass of the map, on the main thread.
    virtual void draw() {}
};
