/*
 * Wraps the menu input, the clear colour and a sprite font into the few calls a viewer makes each
 * frame. The input helpers look the menu input up on every call and report no movement and no
 * press while it does not exist.
 */
#include "debug/DelganoViewer.h"

#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/io/clMenuInput.h"
#include "common/sprite/clSpriteFont.h"
#include "debug/DebugKeys.h"

namespace nsDelganoViewer {

namespace {

constexpr unsigned long UP_BIT = 0x80;
constexpr unsigned long DOWN_BIT = 0x40;
constexpr unsigned long DECIDE_BIT = 0x2;

bool MenuPressed(unsigned long bit)
{
    const clMenuInput* menu = clMenuInput::getInstance();
    return menu != nullptr && menu->chkSW(bit);
}

}  // namespace

void enable()
{
    if (clMenuInput* menu = clMenuInput::getInstance()) {
        menu->setEnable(true);
    }
}

int move()
{
    const clMenuInput* menu = clMenuInput::getInstance();
    return menu != nullptr ? menu->getMoveCursor() : 0;
}

int step()
{
    // Up and down together cancel out, and the steering adds to either: steering +1 with up held
    // gives 21.
    int value = move();
    value += MenuPressed(UP_BIT) ? PAGE : 0;
    value -= MenuPressed(DOWN_BIT) ? PAGE : 0;
    return value;
}

bool leave() { return MenuPressed(DECIDE_BIT); }

bool pressed(int bit) { return nsDebugKeys::pressed(bit); }

// Applies at most one turn. With 0 to 99 and a turn of 100, -5 becomes 95 and 100 becomes 0.
int wrap(int value, int first, int last, int turn)
{
    if (value < first) {
        return value + turn;
    }
    return value > last ? value - turn : value;
}

void setBackground(bool blue) { glClearColor(0.0f, 0.0f, blue ? 1.0f : 0.0f, 0.0f); }

void drawReadout(const std::string& text)
{
    constexpr float READOUT_X = 100.0f;
    constexpr float READOUT_Y = 50.0f;
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    clSpriteFont font(frame != nullptr ? frame->getSpriteManager() : nullptr);
    font.setFontType(FONT_16);
    font.setPosition(READOUT_X, READOUT_Y);
    font.setString(text);
    font.draw();
}

}  // namespace nsDelganoViewer
