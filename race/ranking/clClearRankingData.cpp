/*
 * Resets the flagged courses on a worker thread that works from its own copy of the flags. The
 * mutex guards the flags and the results, while the thread handle is outside it, so starting,
 * polling and waiting belong to one controlling thread. The worker publishes its result last, and
 * polling joins it once that result is seen.
 */
#include "race/ranking/clClearRankingData.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#include "race/clGhostManager.h"
#include "race/ranking/clRankingDataManager.h"

clClearRankingData::clClearRankingData() { m_courses.fill(true); }

clClearRankingData::~clClearRankingData() { wait(); }

void clClearRankingData::setCourses(const tCourses& courses)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_courses = courses;
}

clClearRankingData::tCourses clClearRankingData::getCourses()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_courses;
}

bool clClearRankingData::start()
{
    // Assigning to a thread object that is still joinable would terminate the program, so the
    // earlier worker is joined first.
    wait();
    tCourses courses;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared before the thread exists, so that a poll right after the start cannot see the
        // previous run's result.
        m_done = false;
        courses = m_courses;
    }
    try {
        if (sm_refuse_threads) {
            throw std::system_error(EAGAIN, std::generic_category());
        }
        m_thread = std::thread(&clClearRankingData::run_, this, courses, sm_before_clearing);
    } catch (const std::system_error& error) {
        const int code = error.code().value();
        std::cout << "pthread_create Error!! : " << code << "(" << std::strerror(code) << ")" << std::endl;
        // The courses are still reset, here on the calling thread.
        run_(courses, sm_before_clearing);
        return false;
    }
    return true;
}

bool clClearRankingData::isDone()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_done) {
            return false;
        }
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return true;
}

bool clClearRankingData::isSucceeded()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_succeeded;
}

void clClearRankingData::wait()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void clClearRankingData::run_(tCourses courses, const std::function<void()>& before)
{
    if (before) {
        before();
    }
    bool succeeded = true;
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        if (!courses[static_cast<size_t>(course)]) {
            continue;
        }
        if (clRankingDataManager* ranking = teSingleton<clRankingDataManager>::getInstance()) {
            // The clearing call stands left of && so that it still runs after an earlier failure;
            // one failed course does not stop the others.
            succeeded = ranking->clearCourseTA(course) && succeeded;
        } else {
            succeeded = clRankingDataManager::clearDataTA(course) && succeeded;
        }
        succeeded = clGhostManager::dataInitialize(course) && succeeded;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_succeeded = succeeded;
    m_done = true;
}
