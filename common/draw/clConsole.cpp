#include "common/draw/clConsole.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/draw/DebugDraw.h"
#include "common/draw/clFont.h"
#include "common/gl/GLInclude.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"

int clConsole::width = SCREEN_W / 8;
int clConsole::height = SCREEN_H / 12;
std::unique_ptr<char[]> clConsole::buffer;
int clConsole::target = 1;
std::unique_ptr<char[]> clConsole::sm_always;

namespace {

constexpr int TEXT_BUFFER = 256;
// The glyph's place in its cell, and the shadow's offset from it.
constexpr int GLYPH_LEFT = 1;
constexpr int GLYPH_TOP = 2;
constexpr int SHADOW_OFFSET = 1;

std::size_t GridSize() { return static_cast<std::size_t>(clConsole::width + 1) * clConsole::height; }

char* LineOf(char* grid, int row) { return grid + static_cast<std::size_t>(row) * (clConsole::width + 1); }

void WriteCells(char* line, int column, const char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        const int cell = column + i;
        if (cell >= 0 && cell < clConsole::width) {
            line[cell] = text[i];
        }
    }
}

}  // namespace

void clConsole::Init()
{
    if (buffer == nullptr) {
        buffer = std::make_unique_for_overwrite<char[]>(GridSize());
        sm_always = std::make_unique_for_overwrite<char[]>(GridSize());
    }
    Clear();
}

void clConsole::Quit()
{
    buffer.reset();
    sm_always.reset();
}

void clConsole::Clear()
{
    if (buffer != nullptr) {
        std::memset(buffer.get(), 0, GridSize());
        std::memset(sm_always.get(), 0, GridSize());
    }
}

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
    if (length < 0 || length >= TEXT_BUFFER) {
        return;
    }
    WriteCells(LineOf(buffer.get(), row), column, l_text, length);
    if (page == ALWAYS_PAGE) {
        WriteCells(LineOf(sm_always.get(), row), column, l_text, length);
    }
}

void clConsole::Draw()
{
    if (sm_always == nullptr || clGlobalFont::getInstance() == nullptr) {
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glpackUseProgram(0);
    PushScreenPixels();
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    drawGrid_(SHADOW_OFFSET);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawGrid_(0);
    PopScreenPixels();
    glPopAttrib();
}

void clConsole::drawGrid_(int offset)
{
    clFont& font = clGlobalFont::getInstance()->getFont();
    const int cellW = SCREEN_W / width;
    const int cellH = SCREEN_H / height;
    for (int row = 0; row < height; ++row) {
        const char* line = LineOf(sm_always.get(), row);
        for (int column = 0; column < width; ++column) {
            if (line[column] != '\0') {
                font.draw(column * cellW + GLYPH_LEFT + offset, row * cellH + GLYPH_TOP + offset, line[column]);
            }
        }
    }
}

const char* clConsole::GetLine(int row)
{
    if (buffer == nullptr || row < 0 || row >= height) {
        return nullptr;
    }
    return LineOf(buffer.get(), row);
}
