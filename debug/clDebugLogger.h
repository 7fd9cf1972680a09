#pragma once

#include <cstdio>

#include "common/system/teSingleton.h"

struct clMatrix;
struct stVector3;

// A text log for debugging vehicle code: labelled vectors, matrices and formatted lines.
// The program's logger has no file, so it writes nothing; a logger made on a file writes
// there while enabled and closes the file when it goes.
class clDebugLogger {
public:
    static constexpr int LINE_SIZE = 256;

    static clDebugLogger* getInstance() { return teSingleton<clDebugLogger>::getInstance(); }

    clDebugLogger() = default;
    // Takes the file: closed with the logger.
    explicit clDebugLogger(std::FILE* file) : m_file(file) {}
    ~clDebugLogger();
    clDebugLogger(const clDebugLogger&) = delete;
    clDebugLogger& operator=(const clDebugLogger&) = delete;

    // "%s [%f,%f,%f]"
    void print(const char* label, const stVector3* v);
    // "--- %s ---", then the 16 elements in storage order, four to a line.
    void print(const char* label, const clMatrix* m);
    // One line, written only when it fits 255 characters; a longer one is dropped whole.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool m_enabled = true;

private:
    bool writes_() const { return m_enabled && m_file != nullptr; }

    std::FILE* m_file = nullptr;
    teSingletonRegistration<clDebugLogger> m_registration{this};
};
