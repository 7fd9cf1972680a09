#pragma once

// One test of the vehicle test menu: built by the scene on the main thread, `run` once a
// frame on the scene's thread, `draw` on the main thread.
class clTestBase {
public:
    virtual ~clTestBase() = default;
    virtual void run() {}
    virtual void draw() {}
};
