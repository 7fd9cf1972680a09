#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clTestBase;

// The vehicle test menu, sequence 10: holds one test, chosen by the process-wide test
// number: the "Test Menu" (0), the bike test (1), the rigid-body test (2) or the view
// test (3). Choosing a test or leaving one stores the number and starts sequence 10
// again, so that every test is built by the constructor on the main thread and starts
// from its initial values; only the bike test's type and colour carry over.
class clSeqDebugCalvetti final : public clFiber {
public:
    enum emTest { TEST_MENU = 0, TEST_BIKE = 1, TEST_RIGID_BODY = 2, TEST_VIEW = 3 };
    struct stChoice {
        int test = TEST_MENU;
        int bikeType = 0;
        int bikeColor = 1;
    };
    static stChoice getChoice();
    static void setChoice(const stChoice& choice);
    // Stores the choice and starts sequence 10 again.
    static void restartWith(const stChoice& choice);
    // Back to the test menu: a test's button 8.
    static void backToMenu();

    clSeqDebugCalvetti();
    ~clSeqDebugCalvetti() override;
    void run(void* arg);
    void draw() override;

    clTestBase* getTest() const { return m_test.get(); }

private:
    std::unique_ptr<clTestBase> m_test;
};

// The entry of sequence 10.
void seqDebugCalvetti(clFiberManager& manager);
