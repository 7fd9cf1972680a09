#pragma once

#include <string>
#include <vector>

#include "common/system/clLinkService.h"

// Stands in for the cabinet link: registered as the link service for its lifetime, it
// notes each call in order ("update", "flush") and the making and ending of the link as
// the link's own registration would ("+clNetwork", "-clNetwork").
class FakeLinkService final : public clLinkService {
public:
    void startUp() override { nsLifecycle::note('+', "clNetwork"); }
    void shutDown() override { nsLifecycle::note('-', "clNetwork"); }
    void update() override { calls.emplace_back("update"); }
    void flushBuffer() override { calls.emplace_back("flush"); }

    std::vector<std::string> calls;

private:
    teSingletonRegistration<clLinkService> m_registration{this};
};
