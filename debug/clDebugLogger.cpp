/*
 * Writes debug text to a FILE the logger owns; each print returns without effect when logging is
 * disabled or there is no file.
 */
#include "debug/clDebugLogger.h"

#include <cstdarg>

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

clDebugLogger::~clDebugLogger()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void clDebugLogger::print(const char* label, const stVector3* v)
{
    if (writes_()) {
        std::fprintf(m_file, "%s [%f,%f,%f]\n", label, static_cast<double>(v->x), static_cast<double>(v->y),
                     static_cast<double>(v->z));
    }
}

void clDebugLogger::print(const char* label, const clMatrix* m)
{
    if (!writes_()) {
        return;
    }
    std::fprintf(m_file, "--- %s ---\n", label);
    for (int i = 0; i < 16; ++i) {
        std::fprintf(m_file, "%f, ", static_cast<double>(m->m[i]));
        if (i % 4 == 3) {
            std::fputc('\n', m_file);
        }
    }
}

void clDebugLogger::print(const char* format, ...)
{
    if (!writes_()) {
        return;
    }
    char line[LINE_SIZE];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, not what it stored: 255 fits with the
    // terminator, 256 fails the test, and a negative result means a formatting error.
    if (length >= 0 && length < LINE_SIZE) {
        std::fprintf(m_file, "%s\n", line);
    }
}
