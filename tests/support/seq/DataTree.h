#pragma once

#include <filesystem>

#include "tests/support/common/ImageWriter.h"

// The synthetic data tree of the sequence layer on top of the race HUD one
// (see WriteRaceConsoleDataTree): the animations of the menu screens built so far (the choice
// screens, the linked-cabinet panels, the game-over screen, the bike and course select)
// with their parts laid out on the screen, a labelled picture of every image those
// animations show or the screens put into them, and the 3D menu scenes (the menu
// scripts and course preview models of WriteMenuScripts and WriteCoursePreviewModels);
// the title's camera track over each course's race start and its animations, the
// logo's, tutorial's and tips screen's animations (WriteAttractScreenAnimations), the
// continue scene's camera and poses with the console, the ending's scenes in the attract
// script beside the attract film (WriteTreeAttractAndEndingScenes) with the film's own
// files (WriteAttractFilmFiles) and the staff roll (a
// roll of 1800 frames over a background of 120). The tyre smoke's and snow spray's
// models come with it (WriteSmokeModels). The race HUD's pictures are labelled on
// `hudField` (see WriteRaceConsoleImages).
void WriteSeqDataTree(const std::filesystem::path& root, stPicture::tRGBA hudField = LABEL_FIELD);

// The menu screens' animation files alone, which their tests read.
void WriteMenuScreenAnimations(const std::filesystem::path& root);
// The pictures those animations and the screens' replacements show.
void WriteMenuScreenImages(const std::filesystem::path& root);

// The front overlays' animation files (credit prompt, linked players, invitation, join-in
// notices, link pop-up), each FRONT_OVERLAY_FRAMES frames long.
constexpr int FRONT_OVERLAY_FRAMES = 601;
void WriteFrontOverlayAnimations(const std::filesystem::path& root);
