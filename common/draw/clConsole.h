#pragma once

#include <memory>

// A text grid for developers' diagnostics: `width` × `height` cells (8 × 12-pixel cells
// of the screen) filled by Print at a page, column and row. Only the selected page and
// page 11, which is always shown, are written; both go into the one grid that GetLine
// reads. Draw puts the texts written on page 11 over the picture with the process-wide
// font (white, shadowed black), each in its cell; the selected page's texts stay text
// only, so that the numbers of page 1 do not cover the screens.
class clConsole {
public:
    static constexpr int ALWAYS_PAGE = 11;
    static constexpr int PAGES = 10;

    static void Init();
    static void Quit();
    static void Clear();
    static void SetTarget(int page);
    static void Print(int page, int column, int row, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    // The texts of page 11 over the whole screen, in screen pixels. Nothing before Init
    // or without the process-wide font. Main thread; leaves the enables, the colour, the
    // matrices and the bindings as found, the program unbound.
    static void Draw();

    // The text of one line, or null before Init.
    static const char* GetLine(int row);

    static int width;
    static int height;
    static std::unique_ptr<char[]> buffer;
    static int target;

private:
    static void drawGrid_(int offset);

    // Page 11's own texts, laid out as `buffer`.
    static std::unique_ptr<char[]> sm_always;
};
