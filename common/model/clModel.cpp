/*
 * Supplies the single pool behind all model handles, built on first use, with a check that reports
 * a rejected file as root 0.
 */
#include "common/model/clModel.h"

namespace {

std::uint32_t CheckedModelRoot(const char* data, std::size_t size)
{
    const std::optional<MDLRoot> root = CheckModelFile(data, size);
    return root ? root->offset() : 0;
}

}  // namespace

template <>
clFilePool& teFileHandle<MDLRoot>::pool_()
{
    static clFilePool model_list("./data/model/", &CheckedModelRoot);
    return model_list;
}
