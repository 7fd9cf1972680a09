#pragma once

#include <gtest/gtest.h>

// A test fixture whose tests run with the program's own 1360 × 768 OpenGL window made
// current (under Xvfb in the test runs). Each test case runs as its own process, so
// the window lives for the whole process.
class GLTestContext : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
};

// Changes the working folder for the lifetime of the object, so that code that reads
// "./data/..." finds a fixture tree.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::string& folder);
    ~ScopedWorkingFolder();
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    std::string m_previous;
};

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The root of the source tree, which holds the program's own data folder.
const char* SourceRoot();
