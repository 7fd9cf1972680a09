#pragma once

#include <filesystem>

// The design sheets of the tools layer, written into a tree that holds the lower
// layers' data (WriteSeqDataTree) so that a run with "ADJUSTMENT" on rides as one
// without: the bike status sheet gives every course bike its compiled steering factor,
// the rider sheets give every rider of the three sets numbers (their files are not on
// the tree's rider lists), and the traffic sheets hold the traffic fixture's values
// (stOtherCarFixture, FixtureTrafficSpeed), the engine sheet the course bikes' own gears,
// and the rival bike sheets with the previous rival script the rival fixture's values
// (stRivalBikeFixture). The traffic and rival getters ("othercarData_base.lua",
// "enemyBikeData_base.lua") learn to read the converter's tables when the scripts
// define them. Also the converter's output folders and the recording tools' scripts
// (RecorderScriptWriter).
void WriteToolsDataTree(const std::filesystem::path& root);
