#pragma once

#include "common/seq/clFiber.h"
#include "debug/clMenu.h"

class clFiberManager;

// The developer top menu, sequence 0: a panel titled "Top Menu" at (0, 20) that starts the
// free run on a chosen course, bike type and colour, the other top-level sequences, or
// ends the program. The free-run choice is kept for the life of the process and shown
// again the next time the menu starts; it reaches the free run through the race work
// space only when one of its rows is decided.
class clSeqTop final : public clFiber, public clMenu {
public:
    // The last decided free-run choice.
    struct stChoice {
        int course = 0;
        int bike = 0;
        int color = 1;
    };
    static stChoice getChoice();
    static void setChoice(const stChoice& choice);

    clSeqTop();
    void run(void* arg);
    void draw() override;
    void event(enEvent kind, int index, int id) override;
};

// The entry of sequence 0: the panel is drawn straight to the screen.
void seqTop(clFiberManager& manager);
