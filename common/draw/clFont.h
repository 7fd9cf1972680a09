#pragma once

#include <memory>

#include "common/system/teSingleton.h"

// A font of the system's own text drawing, which draws nothing: every text on screen is
// sprite text. It keeps what it was made with.
class clFont {
public:
    using tdStyle = int;

    clFont(const char* name, tdStyle style, int size);
    ~clFont();
    clFont(const clFont&) = delete;
    clFont& operator=(const clFont&) = delete;

    void draw(int x, int y, char c);

    tdStyle getStyle() const { return m_style; }
    int getSize() const { return m_size; }

private:
    tdStyle m_style;
    int m_size;
};

// The process-wide font (style 0, size 11), made at start-up after the draw manager.
class clGlobalFont {
public:
    static constexpr clFont::tdStyle STYLE = 0;
    static constexpr int SIZE = 11;

    clGlobalFont();
    ~clGlobalFont();
    clGlobalFont(const clGlobalFont&) = delete;
    clGlobalFont& operator=(const clGlobalFont&) = delete;

    static clGlobalFont* getInstance() { return teSingleton<clGlobalFont>::getInstance(); }
    clFont& getFont() const { return *m_font; }

private:
    std::unique_ptr<clFont> m_font;
    teSingletonRegistration<clGlobalFont> m_registration{this};
};
