/*
 * Compares each frame's limit with the previous frame's, so `from` itself is never listed and
 * falls add nothing.
 */
#include "tests/support/seq/LimitRises.h"

std::vector<int> LimitRises(int from, int count, const std::function<int(int)>& limitAt)
{
    std::vector<int> rises;
    for (int t = from + 1; t < count; ++t) {
        for (int step = limitAt(t - 1); step < limitAt(t); ++step) {
            rises.push_back(t);
        }
    }
    return rises;
}
