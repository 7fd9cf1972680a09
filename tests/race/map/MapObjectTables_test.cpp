#include "race/map/MapObjectTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CheckSectorTest, AnObjectShowsInItsSectorsAlwaysWhenTheSectorIsUnknownAndEverywhereWithoutARange)
{
    struct Case {
        int sector;
        int first;
        int last;
        bool shown;
    };
    for (const Case& c :
         {Case{-1, 5, 6, true}, Case{4, 5, 6, false}, Case{5, 5, 6, true}, Case{6, 5, 6, true}, Case{7, 5, 6, false},
          Case{9, -1, -1, true}, Case{0, -1, 3, true}, Case{2, 2, 2, true}, Case{3, 2, 2, false}}) {
        EXPECT_EQ(CheckSector(c.sector, c.first, c.last), c.shown) << c.sector << " in " << c.first << ".." << c.last;
        EXPECT_EQ(CheckSector(c.sector, stObjectData{"x", c.first, c.last}), c.shown) << c.sector;
    }
}

TEST(MapObjectTablesTest, TheFactoryBannerHasTwelveLampsWhoseThirdNameHasThreeDigits)
{
    ASSERT_EQ(nsFactory::StartLineParam.null_num, 12);
    EXPECT_EQ(std::string(nsFactory::StartLineParam.null_name[2]), "ef_startlight_null_003");
    EXPECT_EQ(std::string(nsFactory::StartLineParam.null_name[11]), "ef_startlight_null_12");
    for (const stStartLineParam* p : {&nsHighway::StartLineParam, &nsYukiyama::StartLineParam,
                                      &nsHonmachi::StartLineParam, &nsWangan::StartLineParam}) {
        ASSERT_EQ(p->null_num, 7) << p->null_file;
        EXPECT_EQ(std::string(p->null_name[2]), "ef_startlight_null_03") << p->null_file;
        EXPECT_EQ(std::string(p->lamp_file), "ef_cs_startline_lightobj.bin");
    }
}

}  // namespace
