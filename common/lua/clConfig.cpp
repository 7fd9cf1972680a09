#include "common/lua/clConfig.h"

namespace {

int l_frame_skip_count = 30;
bool l_erase_attract_2d = false;
bool l_use_system = true;

}  // namespace

void clConfig::init()
{
    l_frame_skip_count = 30;
    l_erase_attract_2d = false;
    l_use_system = true;
}

int clConfig::getFrameSkipCount() { return l_frame_skip_count; }
bool clConfig::isEraseAttract2D() { return l_erase_attract_2d; }
bool clConfig::isUseSystem() { return l_use_system; }
