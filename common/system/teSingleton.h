#pragma once

// Holds the process-wide instance pointer of a manager class. The owner creates and
// destroys the instance; the instance registers itself on construction and clears the
// pointer on destruction. Users test the pointer for null.
template <class T>
class teSingleton {
public:
    static T* getInstance() { return s_instance; }
    static void setInstance(T* instance) { s_instance = instance; }

private:
    static inline T* s_instance = nullptr;
};

// Registers `self` for the object's lifetime: a member or base of a singleton class.
template <class T>
class teSingletonRegistration {
public:
    explicit teSingletonRegistration(T* self) { teSingleton<T>::setInstance(self); }
    ~teSingletonRegistration() { teSingleton<T>::setInstance(nullptr); }
    teSingletonRegistration(const teSingletonRegistration&) = delete;
    teSingletonRegistration& operator=(const teSingletonRegistration&) = delete;
};
