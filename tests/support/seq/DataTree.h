#pragma once

#include <filesystem>

// The synthetic data tree of the sequence layer on top of the race HUD one
// (see WriteRaceConsoleDataTree): the animations of the menu screens built so far (the choice
// screens, the linked-cabinet panels, the game-over screen, the bike and course select)
// with their parts laid out on the screen, a labelled picture of every image those
// animations show or the screens put into them, and the 3D menu scenes (the menu
// scripts and course preview models of WriteMenuScripts and WriteCoursePreviewModels).
void WriteSeqDataTree(const std::filesystem::path& root);

// The menu screens' animation files alone, which their tests read.
void WriteMenuScreenAnimations(const std::filesystem::path& root);
// The pictures those animations and the screens' replacements show.
void WriteMenuScreenImages(const std::filesystem::path& root);
