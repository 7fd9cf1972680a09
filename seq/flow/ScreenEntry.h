#pragma once

class clFiber;
class clFiberManager;

// A screen's own factory in the form of a table entry that starts a screen by itself:
// `&Screen<seqX>` for a factory of the manager alone, `&ScreenWith<seqX>` for one that
// also takes an int. Each gives the screen started, null when no slot was free.
template <auto FACTORY>
clFiber* Screen(clFiberManager& manager)
{
    return FACTORY(manager);
}

template <auto FACTORY>
clFiber* ScreenWith(clFiberManager& manager, int argument)
{
    return FACTORY(manager, argument);
}
