#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Process-wide objects and the seams between libraries.
//
// Contract:
// - `teSingleton<T>::getInstance()` gives the registered instance of T or null; users test
//   the pointer. It never creates: the owner creates each object explicitly at its place in
//   the start-up order and destroys it at its place in the shut-down order.
// - An object registers itself for its lifetime through a `teSingletonRegistration<T>`
//   member (or base). A later registration of the same T replaces an earlier one; a
//   registration ends only its own entry.
// - Each registration and its end are noted ("+T", "-T") into the lifecycle recorder while
//   one is set, so the creation and destruction orders can be checked as they happened.
// - A seam is an abstract class declared in a lower library and registered by the library
//   above that implements it; the lower library calls through `getInstance()` and skips the
//   call when nothing is registered.

namespace nsLifecycle {

// Notes "+name" / "-name" into `recorder` from now on; null stops recording.
void setRecorder(std::vector<std::string>* recorder);
void note(char sign, std::string_view name);

// The unqualified name of a class, taken from the compiler's signature of this function.
template <class T>
constexpr std::string_view TypeName()
{
    std::string_view signature = __PRETTY_FUNCTION__;
    const std::size_t start = signature.find("T = ") + 4;
    signature = signature.substr(start, signature.find_first_of(";]", start) - start);
    const std::size_t scope = signature.rfind("::");
    return scope == std::string_view::npos ? signature : signature.substr(scope + 2);
}

}  // namespace nsLifecycle

template <class T>
class teSingletonRegistration;

template <class T>
class teSingleton {
public:
    static T* getInstance() { return s_instance; }

private:
    friend class teSingletonRegistration<T>;
    static inline T* s_instance = nullptr;
};

// Registers `self` as the instance of T for the registration's lifetime.
template <class T>
class teSingletonRegistration {
public:
    explicit teSingletonRegistration(T* self) : m_self(self)
    {
        teSingleton<T>::s_instance = self;
        nsLifecycle::note('+', nsLifecycle::TypeName<T>());
    }
    ~teSingletonRegistration()
    {
        if (teSingleton<T>::s_instance == m_self) {
            teSingleton<T>::s_instance = nullptr;
        }
        nsLifecycle::note('-', nsLifecycle::TypeName<T>());
    }
    teSingletonRegistration(const teSingletonRegistration&) = delete;
    teSingletonRegistration& operator=(const teSingletonRegistration&) = delete;

private:
    T* m_self;
};

// Keeps the instance of a class that makes itself through its own `create()` (or, where
// the class says so, on first use), until `destroy()`. The class befriends its store when
// its constructor is private.
template <class T>
class teSingletonStore {
public:
    // Makes the instance unless one is registered already; gives the registered one.
    template <class... Args>
    static T* create(Args&&... args)
    {
        if (teSingleton<T>::getInstance() == nullptr) {
            s_owned.reset(new T(std::forward<Args>(args)...));
        }
        return teSingleton<T>::getInstance();
    }
    static void destroy() { s_owned.reset(); }

private:
    static inline std::unique_ptr<T> s_owned;
};
