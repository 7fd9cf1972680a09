#pragma once

#include <filesystem>

// The front overlays' animation files as a player reads them, for the generated game
// tree: the credit prompt's missing coins at the bottom, over the credit display; the
// linked players' count beside it; the join-in notice with its win count at the top;
// the linked cabinets' invitation and the link pop-up in the middle. Each file keeps the
// FRONT_OVERLAY_FRAMES of the overlays' test fixtures (WriteFrontOverlayAnimations),
// whose frames each show a numbered image instead.
void WriteLegibleFrontOverlays(const std::filesystem::path& root);
