#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// A data tree written once a test process and copied for every test that asks for it
// again: writing a tree's pictures costs far more than copying its files, above all under
// the sanitizers, whose instrumented pixel loops run many times slower, and a shard runs
// many tests that each start on the same tree. The first call with `name` has `write`
// write the tree into a template folder of the process (removed when the process ends);
// every call then copies the template's files and links into `root`, replacing files of
// the same name there as the writer would. `name` must tell apart every tree `write`
// can write.
void WriteTreeFromTemplate(const std::string& name, const std::filesystem::path& root,
                           const std::function<void(const std::filesystem::path&)>& write);

// The name of tree `tree` with its labelled pictures on `field`: one template a colour.
std::string TreeNameOnField(const std::string& tree, const std::array<uint8_t, 4>& field);
