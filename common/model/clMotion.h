#pragma once

#include "common/model/MTNMotion.h"
#include "common/model/teFileHandle.h"

// The motion pool, `motion_list`: files under "./data/motion/" with the motion header.
template <>
clFilePool& teFileHandle<MTNRoot>::pool_();

// A handle on a motion file, shared with every other handle of the same name.
class clMotion final : public teFileHandle<MTNRoot> {
public:
    using teFileHandle::teFileHandle;
};
