/*
 * Checks a table of file sizes that is filled from the data folders when its object is created and
 * is then queried by path. A path the table cannot answer is printed and looked up on disk, so the
 * captured output tells the two ways apart. getInstance gives the live object until it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "common/file/clFileSizeManager.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

TEST(FileSizeManagerTest, SizesOfTheDataFolders)
{
    TempWorkDir dir;
    WriteDataFile(dir.path(), "data/model/bike/a.bin", std::string(10, 'm'));
    WriteDataFile(dir.path(), "data/motion/m.bin", std::string(20, 'm'));
    WriteDataFile(dir.path(), "data/texture/t.dds", std::string(30, 't'));
    WriteDataFile(dir.path(), "data/sprite/us/resource/s.dds", std::string(40, 's'));
    WriteDataFile(dir.path(), "data/anime/us/resource/x.anm", std::string(50, 'x'));
    WriteDataFile(dir.path(), "data/model/skip.txt", "x");
    WriteDataFile(dir.path(), "data/model/empty.bin", "");
    // "ab" and "ba" share a bucket of a byte-sum hash; both must be found.
    WriteDataFile(dir.path(), "data/model/ab.bin", "1");
    WriteDataFile(dir.path(), "data/model/ba.bin", "12");

    // The files above have to exist before this line, because the constructor scans the folders.
    clFileSizeManager sizes;
    EXPECT_EQ(clFileSizeManager::getInstance(), &sizes);
    testing::internal::CaptureStdout();
    EXPECT_EQ(sizes.getSize("data/model/bike/a.bin"), 10);
    EXPECT_EQ(sizes.getSize("data/motion/m.bin"), 20);
    EXPECT_EQ(sizes.getSize("data/texture/t.dds"), 30);
    EXPECT_EQ(sizes.getSize("data/sprite/us/resource/s.dds"), 40);
    EXPECT_EQ(sizes.getSize("data/anime/us/resource/x.anm"), 50);
    EXPECT_EQ(sizes.getSize("data/model/ab.bin"), 1);
    EXPECT_EQ(sizes.getSize("data/model/ba.bin"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "files found at start-up need no file system";

    WriteDataFile(dir.path(), "data/model/late.bin", "123");
    testing::internal::CaptureStdout();
    // A size of 0 counts as not found, so the empty file is looked up on disk too. The path
    // starting with ./ does not match the stored spelling and gets its 10 from disk. An absent
    // file gives 0, the same as an empty one.
    EXPECT_EQ(sizes.getSize("data/model/empty.bin"), 0);
    EXPECT_EQ(sizes.getSize("data/model/late.bin"), 3);
    EXPECT_EQ(sizes.getSize("./data/model/bike/a.bin"), 10);
    EXPECT_EQ(sizes.getSize("data/model/none.bin"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "data/model/empty.bin\ndata/model/late.bin\n./data/model/bike/a.bin\ndata/model/none.bin\n");
}

TEST(FileSizeManagerTest, RegistrationEndsWithTheObject)
{
    {
        clFileSizeManager sizes;
        EXPECT_NE(clFileSizeManager::getInstance(), nullptr);
    }
    EXPECT_EQ(clFileSizeManager::getInstance(), nullptr);
}
