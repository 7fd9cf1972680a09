#include "race/ranking/clRankingContainerTA.h"

#include <algorithm>
#include <cmath>

#include "race/clEffCourseType.h"

namespace {

// The default record: the slowest time a race shows (99'59"999).
constexpr int DEFAULT_TIME = 5999999;

}  // namespace

void clRankingContainerTA::setTime(float seconds)
{
    m_time = static_cast<int>(std::trunc(static_cast<double>(seconds) * 1000.0));
}

void clRankingContainerTA::setBurningDash(int count) { m_burning_dash = std::clamp(count, 0, BURNING_DASH_MAX); }

// Milliseconds below 2^24 are exact floats, so one float division gives the nearest.
clRankingContainerTA::tKey clRankingContainerTA::getKey() const { return static_cast<float>(m_time) / 1000.0f; }

std::string clRankingContainerTA::getFileName_() const { return std::to_string(m_course) + "-"; }

void clRankingContainerTA::setDefault_()
{
    m_course = 0;
    m_time = DEFAULT_TIME;
    m_burning_dash = 0;
}

void clRankingContainerTA::clampRead_()
{
    m_course = std::clamp(m_course, 0, clEffCourseType::NUM - 1);
    m_burning_dash = std::clamp(m_burning_dash, 0, BURNING_DASH_MAX);
}
