#pragma once

#include <memory>

#include "common/gl/clMMVIEW.h"
#include "debug/clTestBase.h"

class clDrawObject;

// The rigid-body test: the cone model "Cone_org.bin" seen from a fixed camera above and
// before it. Button 8 goes back to the test menu.
class clRigidBodyTest final : public clTestBase {
public:
    clRigidBodyTest();
    ~clRigidBodyTest() override;
    void run() override;
    void draw() override;

private:
    clMMVIEW m_view;
    std::unique_ptr<clDrawObject> m_model;
};
