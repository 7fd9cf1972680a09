#include "common/draw/clFont.h"

// The name would choose a typeface; with nothing drawn there is none to choose.
clFont::clFont(const char*, tdStyle style, int size) : m_style(style), m_size(size) {}

clFont::~clFont() = default;

void clFont::draw(int, int, char) {}

clGlobalFont::clGlobalFont() : m_font(std::make_unique<clFont>(nullptr, STYLE, SIZE)) {}

clGlobalFont::~clGlobalFont() = default;
