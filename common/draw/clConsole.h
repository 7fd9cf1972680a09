#pragma once

#include <memory>

// A text grid for developers' diagnostics: `width` × `height` cells (8 × 12-pixel cells
// of the screen) filled by Print at a page, column and row. Only the selected page and
// page 11, which is always shown, are written. Draw shows nothing: the grid exists as
// text only.
class clConsole {
public:
    static constexpr int ALWAYS_PAGE = 11;
    static constexpr int PAGES = 10;

    static void Init();
    static void Quit();
    static void Clear();
    static void SetTarget(int page);
    static void Print(int page, int column, int row, const char* format, ...) __attribute__((format(printf, 4, 5)));
    static void Draw();

    // The text of one line, or null before Init.
    static const char* GetLine(int row);

    static int width;
    static int height;
    static std::unique_ptr<char[]> buffer;
    static int target;
};
