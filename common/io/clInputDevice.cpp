#include "common/io/clInputDevice.h"

#include <SDL.h>

clInputDevice* clInputDevice::create()
{
    if (getInstance() == nullptr) {
        new clInputDevice();
    }
    return getInstance();
}

clInputDevice::clInputDevice() { teSingleton<clInputDevice>::setInstance(this); }

clInputDevice::~clInputDevice()
{
    if (teSingleton<clInputDevice>::getInstance() == this) {
        teSingleton<clInputDevice>::setInstance(nullptr);
    }
}

void clInputDevice::update()
{
    m_board.previous = m_board.current;
    m_joypad.previous = m_joypad.current;
    pollEvents_();
}

void clInputDevice::pollEvents_()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            requestExit();
        } else if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_q) {
            requestExit();
        }
    }
}

bool clInputDevice::getTrigger(int bits, unsigned char backends) const
{
    int pressed = 0;
    if (backends & BACKEND_BOARD) {
        pressed |= m_board.current & ~m_board.previous;
    }
    if (backends & BACKEND_JOYPAD) {
        pressed |= m_joypad.current & ~m_joypad.previous;
    }
    return (pressed & bits) != 0;
}
