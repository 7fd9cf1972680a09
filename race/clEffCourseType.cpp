/*
 * Answers what a course looks like, who its boss rides and where its races begin, from one
 * constant table indexed by m_index. Each getter reads one field of the chosen row without a range
 * check, so an index outside the table reads past its end. Nothing here changes at run time, and
 * returned pointers stay valid for the whole run. clEffBikeType::getHomeCourse searches the same
 * rows through getRivalBike to get from a bike back to its course.
 */
#include "race/clEffCourseType.h"

#include "race/clEffBikeType.h"

namespace {

// A place to start from: x, z (world units) and heading (degrees).
struct stStart {
    float x;
    float z;
    // Not held to one range: the table uses both -152 and 210. Code that takes sines, such as
    // clEnemy's x/z/angle constructor, needs radians instead.
    float r;
};

// One course. Its ground grid and extra wall planes are not in the record: they are read
// from their files on first use (`nsCourseGrid`).
struct stCourseData {
    const char* name;
    const char* road_model;
    const char* object_model;
    const char* light_wall_model;
    // The rows give a plain number, which becomes a bike through clEffBikeType's implicit
    // constructor.
    clEffBikeType rival_bike;
    stStart start;
    stStart continue_start;
    stStart time_attack_start;
    stStart expert_start;
};

// The row's position is the course index and its values are matched to fields by order. The five
// rival numbers 0, 4, 2, 1, 3 are all different, so each bike class has exactly one home course.
const stCourseData course_data[clEffCourseType::NUM] = {
    {"HIGHWAY", "ROOT_michi.bin", "ROOT_other.bin", "cs_LightWall.bin", 0,
     {-1448.8081f, 4552.8213f, -152.0f}, {-2041.0f, 3433.0f, 210.0f},
     {-1448.8081f, 4552.8213f, -152.0f}, {-1448.8081f, 4552.8213f, -152.0f}},
    {"YUKIYAMA", "ym_michi.bin", "ym_other.bin", "0", 4,
     {-7290.0f, 5220.0f, 140.0f}, {-5189.0f, 2672.7f, 143.0f},
     {-7290.0f, 5220.0f, 140.0f}, {-7290.0f, 5220.0f, 138.0f}},
    {"HONMACHI", "hm_michi.bin", "hm_other.bin", "hm_LightWall.bin", 2,
     {1048.0f, -14.0f, -89.9f}, {1556.0f, 0.0f, 270.0f},
     {1048.0f, -14.0f, -89.9f}, {1048.0f, -14.0f, -89.9f}},
    {"WANGAN", "wg_michi.bin", "wg_other.bin", "wg_LightWall.bin", 1,
     {3743.0f, 4005.0f, 105.0f}, {7204.0f, 3047.0f, 107.0f},
     {3743.0f, 4005.0f, 105.0f}, {3743.0f, 4005.0f, 104.0f}},
    {"FACTORY", "fc_michi.bin", "fc_other.bin", "fc_LightWall.bin", 3,
     {-7363.0f, -1256.0f, 180.0f}, {-6295.0f, -4296.0f, 92.0f},
     {-7363.0f, -2386.0f, 180.0f}, {-7363.0f, -1256.0f, 180.0f}},
};

}  // namespace

const char* clEffCourseType::getName() const { return course_data[m_index].name; }
const char* clEffCourseType::getModel() const { return course_data[m_index].road_model; }
const char* clEffCourseType::getRoadModel() const { return course_data[m_index].road_model; }
const char* clEffCourseType::getObjectModel() const { return course_data[m_index].object_model; }
const char* clEffCourseType::getLightWallModel() const { return course_data[m_index].light_wall_model; }
// Points into the table, so the caller must not free it.
const clEffBikeType* clEffCourseType::getRivalBike() const { return &course_data[m_index].rival_bike; }

float clEffCourseType::getX() const { return course_data[m_index].start.x; }
float clEffCourseType::getZ() const { return course_data[m_index].start.z; }
float clEffCourseType::getR() const { return course_data[m_index].start.r; }
float clEffCourseType::getContinueX() const { return course_data[m_index].continue_start.x; }
float clEffCourseType::getContinueZ() const { return course_data[m_index].continue_start.z; }
float clEffCourseType::getContinueR() const { return course_data[m_index].continue_start.r; }
float clEffCourseType::getTimeAttackX() const { return course_data[m_index].time_attack_start.x; }
float clEffCourseType::getTimeAttackZ() const { return course_data[m_index].time_attack_start.z; }
float clEffCourseType::getTimeAttackR() const { return course_data[m_index].time_attack_start.r; }
float clEffCourseType::getExpertX() const { return course_data[m_index].expert_start.x; }
float clEffCourseType::getExpertZ() const { return course_data[m_index].expert_start.z; }
float clEffCourseType::getExpertR() const { return course_data[m_index].expert_start.r; }
