#include "common/lua/clConfig.h"

namespace {

int l_frame_skip_count = 30;
bool l_erase_attract_2d = false;
int l_screen_shot_rate = 1;

}  // namespace

void clConfig::init()
{
    l_frame_skip_count = 30;
    l_erase_attract_2d = false;
    l_screen_shot_rate = 1;
}

int clConfig::getFrameSkipCount() { return l_frame_skip_count; }
bool clConfig::isEraseAttract2D() { return l_erase_attract_2d; }
int clConfig::getScreenShotRate() { return l_screen_shot_rate; }
