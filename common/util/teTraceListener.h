#pragma once

#include <functional>
#include <utility>

// One listener for the steps of a drawing that a developer view or a test follows,
// told with `tArgs`; `tTag` keeps each trace apart. Main thread only. Without a
// listener nothing is told.
template <class tTag, class... tArgs>
class teTraceListener {
public:
    using tListener = std::function<void(tArgs...)>;

    // Replaces the listener; an empty one ends the telling.
    static void set(tListener listener) { listener_() = std::move(listener); }
    static void tell(tArgs... args)
    {
        if (const tListener& listener = listener_()) {
            listener(args...);
        }
    }

private:
    static tListener& listener_()
    {
        static tListener listener;
        return listener;
    }
};
