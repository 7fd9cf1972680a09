#pragma once

#include <string>

// A fresh folder under /tmp that becomes the working directory for the life of the
// object, so that code reading "data/..." and "save0/..." finds the test's fixtures.
// The previous working directory comes back and the folder is removed at the end.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::string m_previous;
};
