#pragma once

#include "common/seq/clFiber.h"

class clFiberManager;

// The warning at the end of a credit: two full-screen pictures, image 66 and then image
// 707, each faded in over 10 frames, held for the "warning" time and faded out.
class clSeqWarningThread : public clFiber {
public:
    static constexpr int FIRST_IMAGE = 66;
    static constexpr int SECOND_IMAGE = 707;

    clSeqWarningThread();

    void run(void* arg);
    void draw() override;

    int getImage() const { return m_image; }

private:
    void show_();

    int m_image = FIRST_IMAGE;
};

// Null when no sequence slot is free.
clFiber* seqWarning(clFiberManager& manager);
