/*
 * Keeps a grid of characters in one heap block, which Init allocates and zeroes, Print writes and
 * GetLine hands out row by row. Before Init and after Quit, Print writes nothing and GetLine gives
 * null.
 */
#include "common/draw/clConsole.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/gl/ScreenSize.h"

int clConsole::width = SCREEN_W / 8;
int clConsole::height = SCREEN_H / 12;
std::unique_ptr<char[]> clConsole::buffer;
int clConsole::target = 1;

namespace {

constexpr int TEXT_BUFFER = 256;

}  // namespace

void clConsole::Init()
{
    if (buffer == nullptr) {
        // Print never writes the extra cell of a row, so the zero from Clear ends the text there:
        // 80 columns take 81 bytes.
        buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(width + 1) * height);
    }
    Clear();
}

void clConsole::Quit() { buffer.reset(); }

void clConsole::Clear()
{
    if (buffer != nullptr) {
        std::memset(buffer.get(), 0, static_cast<std::size_t>(width + 1) * height);
    }
}

// The second remainder lifts negative pages into range: -1 gives 9, and 11 gives 1.
void clConsole::SetTarget(int page) { target = ((page % PAGES) + PAGES) % PAGES; }

void clConsole::Print(int page, int column, int row, const char* format, ...)
{
    if (buffer == nullptr || row < 0 || row >= height || (page != target && page != ALWAYS_PAGE)) {
        return;
    }
    static char l_text[TEXT_BUFFER];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(l_text, sizeof(l_text), format, args);
    va_end(args);
    // Text of 256 characters or more is dropped whole, not cut.
    if (length < 0 || length >= TEXT_BUFFER) {
        return;
    }
    char* line = buffer.get() + static_cast<std::size_t>(row) * (width + 1);
    for (int i = 0; i < length; ++i) {
        const int cell = column + i;
        if (cell >= 0 && cell < width) {
            line[cell] = l_text[i];
        }
    }
}

void clConsole::Draw() {}

const char* clConsole::GetLine(int row)
{
    if (buffer == nullptr || row < 0 || row >= height) {
        return nullptr;
    }
    return buffer.get() + static_cast<std::size_t>(row) * (width + 1);
}
