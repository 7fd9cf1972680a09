/*
 * Loads SDL 2 at run time and drives a virtual joystick through functions looked up by name. The
 * constructor leaves m_joystick null when a step fails, and isAttached(), the setters and the
 * destructor go by that pointer. The destructor closes the joystick before it detaches the device,
 * and unloads the library last.
 */
#include "tests/support/common/SimulatedJoystick.h"

#include <dlfcn.h>

namespace {

// SDL 2's documented joystick entry points, looked up in the SDL 2 library the
// compatibility layer runs on.
constexpr uint32_t SDL2_INIT_JOYSTICK = 0x00000200u;
constexpr int SDL2_JOYSTICK_TYPE_UNKNOWN = 0;
using tInitSubSystem = int (*)(uint32_t);
using tQuitSubSystem = void (*)(uint32_t);
using tAttachVirtual = int (*)(int type, int axes, int buttons, int hats);
using tDetachVirtual = int (*)(int index);
using tOpen = void* (*)(int index);
using tClose = void (*)(void* joystick);
using tSetAxis = int (*)(void* joystick, int axis, int16_t value);
using tSetButton = int (*)(void* joystick, int button, uint8_t value);

template <class tFunction>
tFunction Find(void* library, const char* name)
{
    // A failed dlopen gives null functions here, so callers test only the function.
    return library != nullptr ? reinterpret_cast<tFunction>(dlsym(library, name)) : nullptr;
}

}  // namespace

// A library already loaded is handed back as the same instance, so the joystick appears in the SDL
// 2 state the compatibility layer uses. RTLD_LOCAL adds none of its names, some shared with SDL
// 1.2, to the program's symbol lookup.
SimulatedJoystick::SimulatedJoystick(int axes, int buttons) : m_library(dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL))
{
    auto init = Find<tInitSubSystem>(m_library, "SDL_InitSubSystem");
    auto attach = Find<tAttachVirtual>(m_library, "SDL_JoystickAttachVirtual");
    auto open = Find<tOpen>(m_library, "SDL_JoystickOpen");
    if (init == nullptr || attach == nullptr || open == nullptr || init(SDL2_INIT_JOYSTICK) != 0) {
        return;
    }
    m_index = attach(SDL2_JOYSTICK_TYPE_UNKNOWN, axes, buttons, 0);
    // A negative index is SDL's error answer.
    if (m_index >= 0) {
        m_joystick = open(m_index);
    }
}

SimulatedJoystick::~SimulatedJoystick()
{
    if (m_joystick != nullptr) {
        Find<tClose>(m_library, "SDL_JoystickClose")(m_joystick);
        Find<tDetachVirtual>(m_library, "SDL_JoystickDetachVirtual")(m_index);
        Find<tQuitSubSystem>(m_library, "SDL_QuitSubSystem")(SDL2_INIT_JOYSTICK);
    }
    if (m_library != nullptr) {
        dlclose(m_library);
    }
}

void SimulatedJoystick::setAxis(int axis, int16_t value)
{
    // SDL 2 applies the value at its next joystick update, not at this call.
    if (auto set = Find<tSetAxis>(m_library, "SDL_JoystickSetVirtualAxis"); set != nullptr && m_joystick != nullptr) {
        set(m_joystick, axis, value);
    }
}

void SimulatedJoystick::setButton(int button, bool down)
{
    if (auto set = Find<tSetButton>(m_library, "SDL_JoystickSetVirtualButton"); set != nullptr && m_joystick != nullptr) {
        set(m_joystick, button, down ? 1 : 0);
    }
}
