#pragma once

#include <memory>

#include "common/system/teSingleton.h"

// The font of the developers' diagnostics: the printable ASCII characters as 5 × 7-pixel
// glyphs compiled in, so that it needs no data and draws before any image is loaded.
// Every text a player sees is sprite text instead. It keeps what it was made with; the
// glyphs are the same whatever the name, style and size.
class clFont {
public:
    using tdStyle = int;
    static constexpr int GLYPH_W = 5;
    static constexpr int GLYPH_H = 7;

    clFont(const char* name, tdStyle style, int size);
    ~clFont();
    clFont(const clFont&) = delete;
    clFont& operator=(const clFont&) = delete;

    // The glyph of `c` with its top-left corner at (x, y), in the current matrices (y
    // growing downwards, one unit a glyph pixel), colour, program and GL state; nothing
    // for a character without a glyph and for the space.
    void draw(int x, int y, char c);

    // Whether pixel (column, row) of the glyph of `c` is set; false outside the glyph
    // and for characters without one.
    static bool hasPixel(char c, int column, int row);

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
