#include "effect/clEffectManager.h"

clEffectManager::clEffectManager(const clEffCourseType& course, bool menu) : m_course(course), m_menu(menu) {}

clEffectManager::~clEffectManager() = default;

// No effect kind is live in a menu scene yet: both passes leave the picture as it is.
void clEffectManager::copyDepth() {}

void clEffectManager::draw() {}
