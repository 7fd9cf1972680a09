#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "common/draw/clDrawManager.h"
#include "tests/support/common/ProgramData.h"

// The repository holds exactly one vertex and one fragment file for every usable feature
// mask, as the generator writes them, and nothing else beside them.
TEST(ModelShaderFiles, OnePairForEveryUsableMaskAndNoOtherFile)
{
    std::set<std::string> expected;
    for (int mask = 0; mask < clDrawManager::FEATURE_MASKS; ++mask) {
        if (clDrawManager::isUsableFeature(mask)) {
            char name[16];
            std::snprintf(name, sizeof(name), "%04X", mask);
            expected.insert(std::string(name) + ".vert");
            expected.insert(std::string(name) + ".frag");
        }
    }
    std::set<std::string> found;
    const std::filesystem::path folder = std::filesystem::path(SourceRoot()) / "data" / "draw" / "shader";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        found.insert(entry.path().filename().string());
        EXPECT_GT(entry.file_size(), 0u) << entry.path();
    }
    EXPECT_EQ(expected.size(), 768u);
    EXPECT_EQ(found, expected);
}
