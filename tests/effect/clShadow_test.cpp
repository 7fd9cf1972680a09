// Shadow casters without a drawing: which kind of shadow a caster casts and what its
// setters change.
#include "effect/clShadow.h"

#include <gtest/gtest.h>

#include <utility>

#include "common/draw/clDrawObject.h"
#include "race/clBikeModel.h"

namespace {

// Each test builds casters over a null or unloaded drawing, calls a setter and reads the outcome
// back through the getters, so no shadow is ever rendered.
TEST(ShadowTest, TheModelTypeAndTheLampFlagChooseBetweenBlobsAndTheMainLight)
{
    struct stCase {
        int type;
        bool lamp;
        bool bikeBlob;
        bool carBlob;
        bool mainLight;
    };
    // The types sit on the edges of the ranges: 0 and 4 give the bike blob, 5 and 8 the car blob,
    // -1 and 9 the main light. With the lamp flag set, all three answers are false.
    for (const stCase& c : {stCase{-1, false, false, false, true}, stCase{0, false, true, false, false},
                            stCase{4, false, true, false, false}, stCase{5, false, false, true, false},
                            stCase{8, false, false, true, false}, stCase{9, false, false, false, true},
                            stCase{0, true, false, false, false}, stCase{5, true, false, false, false},
                            stCase{-1, true, false, false, false}}) {
        // The cast selects the drawing constructor; a bare nullptr would fit the bike model one as
        // well.
        clShadow shadow(static_cast<clDrawObject*>(nullptr), c.lamp, true);
        shadow.setModelType(c.type);
        EXPECT_EQ(shadow.hasBikeBlob(), c.bikeBlob) << c.type << " " << c.lamp;
        EXPECT_EQ(shadow.hasCarBlob(), c.carBlob) << c.type << " " << c.lamp;
        EXPECT_EQ(shadow.castsMainLight(), c.mainLight) << c.type << " " << c.lamp;
    }
}

TEST(ShadowTest, TrafficCarsZeroToThreeAreModelTypesFiveToEightAndOthersNone)
{
    clShadow shadow(static_cast<clDrawObject*>(nullptr), false, true);
    // Car 3 gives 3 + 5 = 8. The caster is reused, so car 4 must overwrite that 8 with -1.
    for (const auto& [car, type] : {std::pair{0, 5}, std::pair{3, 8}, std::pair{4, -1}, std::pair{-1, -1}}) {
        shadow.setOtherCarModelID(car);
        EXPECT_EQ(shadow.getModelType(), type) << car;
    }
}

TEST(ShadowTest, AModelIsReplacedOnlyOnACasterOfItsKindAndThePointedMatrixWins)
{
    clBikeModel bike;
    clBikeModel other;
    testing::internal::CaptureStdout();
    clDrawObject missing("missing.bin", false, false, false);
    testing::internal::GetCapturedStdout();
    clDrawObject* object = &missing;
    clShadow ofBike(&bike, false, true);
    ofBike.replaceModel(object);
    ofBike.replaceModel(&other);
    EXPECT_EQ(ofBike.getBikeModel(), &other);
    EXPECT_EQ(ofBike.getObject(), nullptr);
    clShadow ofObject(static_cast<clDrawObject*>(nullptr), false, true);
    // The caster's kind comes from its constructor: even with a null drawing it refuses a bike
    // model.
    ofObject.replaceModel(&bike);
    EXPECT_EQ(ofObject.getBikeModel(), nullptr);
    ofObject.replaceModel(object);
    EXPECT_EQ(ofObject.getObject(), object);

    ofBike.m_matrix.m[12] = 5.0f;
    EXPECT_EQ(ofBike.getMatrix().m[12], 5.0f);
    // Comparing addresses shows that getMatrix returns the pointed matrix itself, so that matrix
    // must outlive its use here.
    ofBike.m_matrix_ptr = &bike.m_matrix;
    EXPECT_EQ(&ofBike.getMatrix(), &bike.m_matrix);
}

}  // namespace
