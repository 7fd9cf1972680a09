#pragma once

#include "race/coll/CourseGridFiles.h"
#include "race/coll/clPlaneHitManager.h"

struct stGroundCollHeader;
class clEffBikeType;

// One of the five courses (0 HIGHWAY, 1 YUKIYAMA, 2 HONMACHI, 3 WANGAN, 4 FACTORY), passed
// by value; it answers from the constant course table. Indices outside 0..4 are the
// caller's fault.
class clEffCourseType {
public:
    static constexpr int NUM = 5;

    clEffCourseType() = default;
    constexpr clEffCourseType(int index) : m_index(index) {}  // NOLINT: an index is a course
    int getIndex() const { return m_index; }
    operator int() const { return m_index; }  // NOLINT: compares and indexes as its number

    const char* getName() const;
    // The road model file (both names read the same field).
    const char* getModel() const;
    const char* getRoadModel() const;
    const char* getObjectModel() const;
    // "0" when the course has none.
    const char* getLightWallModel() const;
    // The course's ground grid, read from its file on first use and kept for the run;
    // null when the file is missing or damaged (reported once).
    stGroundCollHeader* getGrd() const { return nsCourseGrid::getGround(m_index); }
    // The course's extra wall planes; null for the courses without any, or when the file
    // is missing or damaged.
    clPlaneHitManager::stPlaneHeader* getWall() const { return nsCourseGrid::getWall(m_index); }
    // The bike class of the course's boss rival.
    const clEffBikeType* getRivalBike() const;

    // Race start, continue, time-attack and expert start: x, z (world units), heading (°).
    float getX() const;
    float getZ() const;
    float getR() const;
    float getContinueX() const;
    float getContinueZ() const;
    float getContinueR() const;
    float getTimeAttackX() const;
    float getTimeAttackZ() const;
    float getTimeAttackR() const;
    float getExpertX() const;
    float getExpertZ() const;
    float getExpertR() const;

private:
    int m_index = 0;
};
