#pragma once

#include "common/model/MDLModel.h"
#include "common/model/teFileHandle.h"

// The model pool, `model_list`: files under "./data/model/" with the model header.
template <>
clFilePool& teFileHandle<MDLRoot>::pool_();

// A handle on a model file, shared with every other handle of the same name.
class clModel final : public teFileHandle<MDLRoot> {
public:
    using teFileHandle::teFileHandle;
};
