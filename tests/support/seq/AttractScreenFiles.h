#pragma once

#include <filesystem>

// The animation files of the attract loop's short screens, each part where a player
// can read it: the logo (its part 346 in the middle of the screen), the tutorial's title
// and text (parts 550 and 551, top left and lower left), and the tips screen's title
// frame (the anchor 266 at the top left), title part (the bike's frame 1131 and the
// title 690) and loading animation (image 515 at the lower right). The pictures they
// and the screens show are the tree's labelled stand-ins.
void WriteAttractScreenAnimations(const std::filesystem::path& root);
