/*
 * Supplies the single pool behind all motion handles, built on first use, with a check that
 * reports a rejected file as root 0.
 */
#include "common/model/clMotion.h"

namespace {

std::uint32_t CheckedMotionRoot(const char* data, std::size_t size)
{
    const std::optional<MTNRoot> root = CheckMotionFile(data, size);
    return root ? root->offset() : 0;
}

}  // namespace

template <>
clFilePool& teFileHandle<MTNRoot>::pool_()
{
    static clFilePool motion_list("./data/motion/", &CheckedMotionRoot);
    return motion_list;
}
