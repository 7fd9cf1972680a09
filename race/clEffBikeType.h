#pragma once

class clEffCourseType;

// One of the five bike classes (the order of `emBikeID`: 0 NAKED, 1 SUPER_SPORTS,
// 2 BIG_SCOOTER, 3 AMERICAN, 4 MOTARD), passed by value; it answers from the constant
// bike table. Indices outside 0..4 are the caller's fault.
class clEffBikeType {
public:
    static constexpr int NUM = 5;

    clEffBikeType() = default;
    constexpr clEffBikeType(int index) : m_index(index) {}  // NOLINT: an index is a bike
    int getIndex() const { return m_index; }
    operator int() const { return m_index; }  // NOLINT: compares and indexes as its number

    const char* getName() const;
    const char* getModel() const;
    // The number by which the models, menus and scenes choose this bike's models.
    int getModelType() const;
    // The first course whose boss rides this class; course 0 when none does.
    clEffCourseType getHomeCourse() const;

private:
    int m_index = 0;
};
