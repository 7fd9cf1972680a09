#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/io/clCoin.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/FlowHarness.h"
#include "tests/support/seq/ScreenHarness.h"

// A game-flow test: a fresh working folder with the program's data and save folders,
// the flow harness (without a window unless `graphics`) and a start price of `cost`.
class FlowTest : public ::testing::Test {
public:
    static stChildScript Frames(int frames)
    {
        stChildScript script;
        script.frames = frames;
        return script;
    }
    static stChildScript Raising(int frames, std::vector<std::pair<int, stChildScript::emCause>> causes)
    {
        stChildScript script = Frames(frames);
        script.causes = std::move(causes);
        return script;
    }
    static stChildScript Writing(std::function<void(clWorkSpace&)> write)
    {
        stChildScript script;
        script.write = std::move(write);
        return script;
    }
    static stChildScript Refused()
    {
        stChildScript script;
        script.refuse = true;
        return script;
    }

protected:
    void SetUp() override { PrepareScreenFolder(m_dir.path()); }

    FlowHarness& make(int cost = 1, bool graphics = false)
    {
        m_harness = std::make_unique<FlowHarness>(graphics);
        m_harness->coin().setCost(clCoin::COST_START, cost);
        m_harness->coin().setCost(clCoin::COST_CONTINUE, cost);
        return *m_harness;
    }

    void TearDown() override { m_harness.reset(); }

    // At most `count` names of the children made after the first `name`.
    static std::vector<std::string> NamesAfter(const FlowHarness& flow, const std::string& name, std::size_t count)
    {
        const std::vector<std::string> names = flow.createdNames();
        const auto at = std::find(names.begin(), names.end(), name);
        if (at == names.end()) {
            return {};
        }
        std::vector<std::string> after(at + 1, names.end());
        after.resize(std::min(after.size(), count));
        return after;
    }

    TempWorkDir m_dir;
    std::unique_ptr<FlowHarness> m_harness;
};
