#include "race/clEffBikeType.h"

#include "race/clEffCourseType.h"

namespace {

struct stBikeData {
    const char* name;
    const char* model;
    int model_type;
};

// The american class has no model file of its own in this table: it names the naked one.
const stBikeData bike_data[clEffBikeType::NUM] = {
    {"NAKED", "bike_naked.bin", 0},
    {"SUPER_SPORTS", "bike_sports.bin", 3},
    {"BIG_SCOOTER", "bike_scooter.bin", 2},
    {"AMERICAN", "bike_naked.bin", 4},
    {"MOTARD", "bike_motard.bin", 1},
};

}  // namespace

const char* clEffBikeType::getName() const { return bike_data[m_index].name; }
const char* clEffBikeType::getModel() const { return bike_data[m_index].model; }
int clEffBikeType::getModelType() const { return bike_data[m_index].model_type; }

clEffCourseType clEffBikeType::getHomeCourse() const
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        if (clEffCourseType(course).getRivalBike()->getIndex() == m_index) {
            return course;
        }
    }
    return 0;
}
