/*
 * Runs one set of tests over both clModel and clMotion, whose handles open a file by name and
 * share its contents through a pool. The fixture writes files into a temporary folder that is also
 * the working directory, and the tests tell a pooled answer from a fresh read by removing or
 * replacing the file in between. The pool is static and outlives a single test, so a test has to
 * let go of its handles and free what it loaded, or the next test's counts would be wrong.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/model/clModel.h"
#include "common/model/clMotion.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// What differs between the model and the motion pool.
template <class tHandle>
struct stPoolKind;

// Each kind's otherKind() is the valid() file of the other, so a handle can be offered a
// well-formed file that it must not accept.
template <>
struct stPoolKind<clModel> {
    static constexpr const char* FOLDER = "data/model";
    static constexpr unsigned RESERVED = 256;
    static std::vector<char> valid() { return BuildModelFile(BoxModel()); }
    static std::vector<char> otherKind() { return BuildMotionFile(StripBendMotion()); }
};

template <>
struct stPoolKind<clMotion> {
    static constexpr const char* FOLDER = "data/motion";
    static constexpr unsigned RESERVED = 128;
    static std::vector<char> valid() { return BuildMotionFile(StripBendMotion()); }
    static std::vector<char> otherKind() { return BuildModelFile(BoxModel()); }
};

// The fixture depends on the handle type, so the tests have to reach its members through this->
// and TestFixture::.
template <class tHandle>
class FilePool : public testing::Test {
protected:
    using tKind = stPoolKind<tHandle>;

    // m_folder is declared before m_chdir: the folder exists before it is entered, and it is left
    // again before it goes away.
    FilePool() : m_chdir(m_folder.path()) {}

    void write(const std::string& name, const std::vector<char>& bytes)
    {
        // The path is relative and so lands in the temporary folder; a folder that already exists
        // is no error.
        std::filesystem::create_directories(tKind::FOLDER);
        std::ofstream file(std::string(tKind::FOLDER) + "/" + name, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void remove(const std::string& name) { std::filesystem::remove(std::string(tKind::FOLDER) + "/" + name); }
    // Returns a bare array because a successful load() takes it over; after a refusal it still
    // belongs to the caller.
    static char* copyOf(const std::vector<char>& bytes)
    {
        char* data = new char[bytes.size()];
        std::memcpy(data, bytes.data(), bytes.size());
        return data;
    }
    // Has the pool write its listing to dump.txt in the working directory and returns the whole
    // text.
    static std::string dump()
    {
        tHandle::dumpFile("dump.txt");
        std::ifstream file("dump.txt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TempFolder m_folder;
    ScopedChdir m_chdir;
};

using tHandles = testing::Types<clModel, clMotion>;
TYPED_TEST_SUITE(FilePool, tHandles);

TYPED_TEST(FilePool, SharesOneReadOfAFileAmongHandlesOfTheExactName)
{
    this->write("a.bin", TestFixture::tKind::valid());
    TypeParam first("a.bin");
    ASSERT_NE(first.getRoot(), nullptr);
    // With the file gone, the second handle can get its root only from the pool.
    this->remove("a.bin");

    TypeParam second("a.bin");
    ASSERT_NE(second.getRoot(), nullptr);
    EXPECT_EQ(second.getRoot()->offset(), first.getRoot()->offset());
    // Nothing is left on disk, so this handle could have a root only if the pool ignored the case
    // of names.
    TypeParam otherCase("A.bin");
    EXPECT_EQ(otherCase.getRoot(), nullptr);
    EXPECT_EQ(TypeParam::poolSize(), 1u);
}

TYPED_TEST(FilePool, DropsTheEntryWithItsLastHandle)
{
    this->write("a.bin", TestFixture::tKind::valid());
    auto first = std::make_unique<TypeParam>("a.bin");
    auto second = std::make_unique<TypeParam>("a.bin");
    // One of two handles goes and the entry stays; it is the last one that takes it out.
    first.reset();
    EXPECT_EQ(TypeParam::poolSize(), 1u);
    EXPECT_NE(second->getRoot(), nullptr);
    second.reset();
    EXPECT_EQ(TypeParam::poolSize(), 0u);

    // Gone from the pool, the name is read from disk again.
    this->remove("a.bin");
    TypeParam again("a.bin");
    EXPECT_EQ(again.getRoot(), nullptr);
    EXPECT_EQ(TypeParam::poolSize(), 0u);
}

TYPED_TEST(FilePool, PoolsAFileOfTheOtherKindWithNoRootAndDoesNotReadItAgain)
{
    this->write("other.bin", TestFixture::tKind::otherKind());
    TypeParam first("other.bin");
    EXPECT_EQ(first.getRoot(), nullptr);
    EXPECT_EQ(TypeParam::poolSize(), 1u);

    // The file is now valid, yet the handle still has no root: the entry made from the first
    // contents answers for as long as a handle holds it.
    this->write("other.bin", TestFixture::tKind::valid());
    TypeParam second("other.bin");
    EXPECT_EQ(second.getRoot(), nullptr);
    EXPECT_EQ(TypeParam::poolSize(), 1u);
}

TYPED_TEST(FilePool, PoolsADamagedFileWithNoRoot)
{
    std::vector<char> bytes = TestFixture::tKind::valid();
    // Half a file and a file of no bytes at all can both be read, so both get an entry, unlike the
    // missing file in the next test.
    bytes.resize(bytes.size() / 2);
    this->write("cut.bin", bytes);
    this->write("empty.bin", {});
    TypeParam cut("cut.bin");
    TypeParam empty("empty.bin");
    EXPECT_EQ(cut.getRoot(), nullptr);
    EXPECT_EQ(empty.getRoot(), nullptr);
    EXPECT_EQ(TypeParam::poolSize(), 2u);
}

TYPED_TEST(FilePool, MissingFileFolderOrNullNameGivesAnEmptyHandleAndPoolsNothing)
{
    // A folder with the name of a file: the path exists but cannot be read as a file, and must
    // count as missing.
    std::filesystem::create_directories(std::string(TestFixture::tKind::FOLDER) + "/folder.bin");
    TypeParam missing("missing.bin");
    TypeParam folder("folder.bin");
    TypeParam none(nullptr);
    EXPECT_EQ(missing.getRoot(), nullptr);
    EXPECT_EQ(folder.getRoot(), nullptr);
    EXPECT_EQ(none.getRoot(), nullptr);
    EXPECT_EQ(TypeParam::poolSize(), 0u);
}

TYPED_TEST(FilePool, LoadedFileLivesUntilFreedAndEveryHandleIsReleased)
{
    const std::vector<char> bytes = TestFixture::tKind::valid();
    // No such file is on disk, so the handle below can find it only through this entry, which
    // stays in the pool without any handle.
    ASSERT_TRUE(TypeParam::load("cached.bin", this->copyOf(bytes), bytes.size()));
    EXPECT_EQ(TypeParam::poolSize(), 1u);
    {
        TypeParam handle("cached.bin");
        EXPECT_NE(handle.getRoot(), nullptr);
        // The handle still uses the contents, so free() only gives up the hold that load() had;
        // the entry goes when the handle leaves its scope.
        TypeParam::free("cached.bin");
        EXPECT_EQ(TypeParam::poolSize(), 1u);
    }
    EXPECT_EQ(TypeParam::poolSize(), 0u);
}

TYPED_TEST(FilePool, LoadRefusesNullArgumentsAndNamesAlreadyPooled)
{
    const std::vector<char> bytes = TestFixture::tKind::valid();
    this->write("a.bin", bytes);
    TypeParam opened("a.bin");

    // All three calls are refused, so the array stays with this pointer, which deletes it. The
    // comparison afterwards shows that the refusals left its bytes alone.
    std::unique_ptr<char[]> mine(this->copyOf(bytes));
    EXPECT_FALSE(TypeParam::load("a.bin", mine.get(), bytes.size()));
    EXPECT_FALSE(TypeParam::load(nullptr, mine.get(), bytes.size()));
    EXPECT_FALSE(TypeParam::load("b.bin", nullptr, bytes.size()));
    EXPECT_EQ(std::memcmp(mine.get(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(TypeParam::poolSize(), 1u);
}

TYPED_TEST(FilePool, FreeOfANameNotPooledDoesNothing)
{
    this->write("a.bin", TestFixture::tKind::valid());
    TypeParam opened("a.bin");
    // Neither an unknown name nor null may touch the entry that an open handle uses.
    TypeParam::free("b.bin");
    TypeParam::free(nullptr);
    EXPECT_EQ(TypeParam::poolSize(), 1u);
    EXPECT_NE(opened.getRoot(), nullptr);
}

TYPED_TEST(FilePool, ReservesRoomButSetsNoLimit)
{
    const unsigned reserved = TestFixture::tKind::RESERVED;
    TypeParam::initPool(reserved);
    EXPECT_GE(TypeParam::poolCapacity(), reserved);

    const std::vector<char> bytes = TestFixture::tKind::valid();
    // Holds every handle to the end, since an entry would leave the pool with its only handle and
    // the count would never grow.
    std::vector<std::unique_ptr<TypeParam>> handles;
    // Goes 20 past the reserved room, to 276 entries for models and 148 for motions.
    for (unsigned i = 0; i < reserved + 20; ++i) {
        const std::string name = "f" + std::to_string(i);
        this->write(name, bytes);
        handles.push_back(std::make_unique<TypeParam>(name.c_str()));
        ASSERT_NE(handles.back()->getRoot(), nullptr) << name;
    }
    EXPECT_EQ(TypeParam::poolSize(), reserved + 20);
}

TYPED_TEST(FilePool, DumpsOneLinePerEntryInPoolOrder)
{
    const std::vector<char> bytes = TestFixture::tKind::valid();
    {
        // The inner scope closes this stream before the dump. Even an empty pool must replace the
        // old text.
        std::ofstream old("dump.txt");
        old << "earlier contents that must go\n";
    }
    EXPECT_EQ(this->dump(), "");
    this->write("a.bin", bytes);
    this->write("b.bin", bytes);
    auto a = std::make_unique<TypeParam>("a.bin");
    TypeParam b("b.bin");
    ASSERT_TRUE(TypeParam::load("c.bin", this->copyOf(bytes), bytes.size()));
    // The number is the position in the pool, not a count of handles: once a.bin is gone, b.bin
    // moves up to 0.
    EXPECT_EQ(this->dump(), "count 0 : a.bin\ncount 1 : b.bin\ncount 2 : c.bin\n");
    a.reset();
    EXPECT_EQ(this->dump(), "count 0 : b.bin\ncount 1 : c.bin\n");
    // No handle refers to c.bin, so without this call its entry would stay in the pool for the
    // next test.
    TypeParam::free("c.bin");
}

}  // namespace
