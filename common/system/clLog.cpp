/*
 * Sends each value to the log's file, when it holds one, and then to standard output. clLogLine
 * goes through the log while one exists and otherwise calls WriteStdout directly, so standard
 * output gets the same text either way. Numbers do not flush by themselves; they wait for a
 * newline or a full buffer.
 */
#include "common/system/clLog.h"

#include <cstring>
#include <iostream>

// Finds a newline anywhere in the text, so "a\nb" is flushed too, including the part after the
// break.
static bool EndsALine(const char* text) { return std::strchr(text, '\n') != nullptr; }

static void WriteStdout(int value) { std::cout << value; }
static void WriteStdout(const char* text)
{
    if (text == nullptr) {
        return;
    }
    std::cout << text;
    if (EndsALine(text)) {
        std::cout.flush();
    }
}
static void WriteStdout(char c)
{
    if (c == '\n') {
        std::cout << std::endl;
    } else {
        std::cout << c;
    }
}

clLog::clLog() = default;

clLog::~clLog()
{
    if (m_file) {
        *m_file << "end Log" << std::endl;
        std::cout << "end Log" << std::endl;
    }
}

clLog* clLog::create() { return teSingletonStore<clLog>::create(); }

void clLog::destroy() { teSingletonStore<clLog>::destroy(); }

clLog& clLog::operator<<(int value)
{
    if (m_file) {
        *m_file << value;
    }
    WriteStdout(value);
    return *this;
}

clLog& clLog::operator<<(const char* text)
{
    // Dropped before either output sees it, since streaming a null character pointer is undefined.
    if (text == nullptr) {
        return *this;
    }
    if (m_file) {
        *m_file << text;
        if (EndsALine(text)) {
            m_file->flush();
        }
    }
    WriteStdout(text);
    return *this;
}

clLog& clLog::operator<<(char c)
{
    if (m_file) {
        if (c == '\n') {
            *m_file << std::endl;
        } else {
            *m_file << c;
        }
    }
    WriteStdout(c);
    return *this;
}

template <class V>
static clLogLine& WriteThrough(clLogLine& line, V value)
{
    // Looked up again for each value, so a line begun before the log exists can finish through it.
    if (clLog* log = clLog::getInstance()) {
        *log << value;
    } else {
        WriteStdout(value);
    }
    return line;
}

clLogLine& clLogLine::operator<<(int value) { return WriteThrough(*this, value); }
clLogLine& clLogLine::operator<<(const char* text) { return WriteThrough(*this, text); }
clLogLine& clLogLine::operator<<(char c) { return WriteThrough(*this, c); }
