#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes. `Chdir` makes it the working folder for the object's life.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return (m_path / relative).string(); }

private:
    std::filesystem::path m_path;
};

// Makes a folder the working folder for a scope.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::filesystem::path& folder);
    ~ScopedChdir();
    ScopedChdir(const ScopedChdir&) = delete;
    ScopedChdir& operator=(const ScopedChdir&) = delete;

private:
    std::filesystem::path m_previous;
};

// A fresh folder that is the working folder for the object's life, so that code reading
// "data/..." and "save0/..." finds the test's fixtures.
class TempWorkDir {
public:
    TempWorkDir() : m_chdir(m_folder.path()) {}

    const std::filesystem::path& path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
    ScopedChdir m_chdir;
};
