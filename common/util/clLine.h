#pragma once

// Six compiled-in racing lines and the one course run that may use them: a sequence
// that runs a course claims them when created and releases them when it ends.
class clLine {
public:
    enum LINE_TYPE {
        LINE_DIRECT_0 = 0,
        LINE_DIRECT_1 = 1,
        LINE_DIRECT_2 = 2,
        LINE_DIRECT_3 = 3,
        LINE_DIRECT_4 = 4,
        LINE_DIRECT_LAP = 5,
        LINE_TYPE_NUM = 6,
    };

    struct stPoint {
        float x;
        float y;
        float z;
    };

    // Gives the lines to `id` when they are free.
    static bool create(int id);
    // Frees the lines when they are held.
    static bool destroy();
    // The points of one line and their count, for the holder only; null otherwise.
    static const stPoint* getLineData(int id, LINE_TYPE type, int* count);
};
