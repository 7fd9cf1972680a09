#include "effect/clScreenEffect.h"

#include <algorithm>

void clScreenEffect::init(int course) { m_course = std::clamp(course, 0, 4); }

// The blur and glow passes come with the screen post effects; until then the picture
// passes through unchanged and only the copies are counted.
void clScreenEffect::flipBlur() { ++m_blur_copies; }

void clScreenEffect::drawHDR(int) {}
