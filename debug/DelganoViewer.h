#pragma once

#include <string>

// What the screen and viewer menu's viewers share: the game's menu input for stepping
// (steering with its key repeat, up and down by twenty) and for leaving, the background
// colour and the read-out line.
namespace nsDelganoViewer {

constexpr int PAGE = 20;

// Enables the menu input for the viewer.
void enable();
// The steering's −1, 0 or +1 this frame.
int move();
// The step of this frame: `move`, +20 for up, −20 for down.
int step();
bool leave();
// Whether the device's `bit` was newly pressed this frame.
bool pressed(int bit);
// `value` stepped past `first` or `last` brought back by `turn`: a turn shorter than the
// range lands a step past one end a little inside the other.
int wrap(int value, int first, int last, int turn);
// Sets the clear colour the frame loop's next clear uses: blue or black.
void setBackground(bool blue);
// The viewer's read-out at (100, 50) on the graphic frame's normal sprite list.
void drawReadout(const std::string& text);

}  // namespace nsDelganoViewer
