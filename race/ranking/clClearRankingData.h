#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "race/clEffCourseType.h"

// The worker that puts the time-attack rankings and ghosts of the flagged courses back
// to their defaults off the main thread, for the boot check and the operator's data
// initialisation: through the ranking manager when it exists (files and tables), else
// the files alone. While it runs nothing else may touch the rankings; they are handed
// back when isDone() has seen the worker finish and joined it, so whatever the worker
// wrote is visible to the caller from then on.
class clClearRankingData {
public:
    using tCourses = std::array<bool, clEffCourseType::NUM>;

    // Every course flagged, nothing running.
    clClearRankingData();
    // Waits for a running worker.
    ~clClearRankingData();
    clClearRankingData(const clClearRankingData&) = delete;
    clClearRankingData& operator=(const clClearRankingData&) = delete;

    void setCourses(const tCourses& courses);
    tCourses getCourses();
    // Waits for a worker started earlier, then starts one on the flags set now (later
    // changes count from the next start). When no
    // thread can be made it says so on standard output, clears the courses on the
    // calling thread and returns false.
    bool start();
    // True once the last worker has finished and been joined (at once when none ran).
    bool isDone();
    // Whether the last clearing wrote every file of its courses; true before any ran.
    // Read once isDone().
    bool isSucceeded();
    // For tests: every start acts as if no thread could be made.
    static void setRefuseThreads(bool on) { sm_refuse_threads = on; }
    // For tests: a step every clearing started from now on runs first, on its worker, so
    // a test can hold the worker and watch what its caller shows meanwhile; empty for none.
    static void setBeforeClearing(std::function<void()> step) { sm_before_clearing = std::move(step); }
    // Waits until the last worker has finished and joins it.
    void wait();

private:
    void run_(tCourses courses, const std::function<void()>& before);

    std::mutex m_mutex;
    tCourses m_courses;
    bool m_done = true;
    bool m_succeeded = true;
    std::thread m_thread;
    static inline std::atomic<bool> sm_refuse_threads{false};
    static inline std::function<void()> sm_before_clearing;
};
