#pragma once

#include <pthread.h>

// Locks a POSIX mutex for a scope; a null mutex is left alone.
class clScopedMutexLock {
public:
    explicit clScopedMutexLock(pthread_mutex_t* mutex) : m_mutex(mutex)
    {
        if (m_mutex != nullptr) {
            pthread_mutex_lock(m_mutex);
        }
    }
    ~clScopedMutexLock()
    {
        if (m_mutex != nullptr) {
            pthread_mutex_unlock(m_mutex);
        }
    }
    clScopedMutexLock(const clScopedMutexLock&) = delete;
    clScopedMutexLock& operator=(const clScopedMutexLock&) = delete;

private:
    pthread_mutex_t* m_mutex;
};
