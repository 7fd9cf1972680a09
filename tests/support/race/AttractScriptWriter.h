#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/math/stVector3.h"

// The attract scenes' script "data/lua/attract.lua": its functions answer, for a scene
// number n (and an entry index i from 0), the values of the scene fixtures below. A file
// name left empty is answered with nil.
struct stAttractBikeFixture {
    int type = 0;
    bool roll = true;
    std::string file = "nofile";
};
struct stAttractEntryFixture {
    int frame;
    int a;  // action: the bike index; cut-in: the picture; message: the message id
    int b;  // action: the motion id; cut-in: the direction; message: the anchor
};
struct stAttractSceneFixture {
    int startFrame = 0;
    int endFrame = 0;
    int obsFlag = 0;
    std::string cameraData = "nofile";
    std::string cameraPos = "nofile";
    std::string gaze = "nofile";
    std::string projection = "nofile";
    int cameraType = 0;
    float yOffset = 0.0f;
    std::vector<std::string> repairs;
    int activeFlag = 0;
    std::vector<stAttractBikeFixture> bikes;
    std::vector<stAttractBikeFixture> others;  // the type is the traffic car's kind
    std::vector<stAttractEntryFixture> actions;
    std::vector<stAttractEntryFixture> cutins;
    std::vector<stAttractEntryFixture> messages;
};
struct stAttractScriptFixture {
    std::map<int, stAttractSceneFixture> scenes;
    // Functions whose body is replaced, for every scene, by "return " and this Lua
    // expression (a count below 0, nil, ...).
    std::map<std::string, std::string> answers;
};
void WriteAttractScript(const std::filesystem::path& root, const stAttractScriptFixture& script);

// The attract scene of the synthetic data tree: scene 0 over frames 1..600 on course 3,
// one naked bike riding its keys along +z, 1 a frame, from 200 before the course's race
// start, and a camera standing still (eye, gaze and field-of-view keys) that looks along
// -z over the start at the course's ferris wheel.
constexpr int TREE_ATTRACT_SCENE = 0;
struct stAttractTreeView {
    stVector3 start;  // the race start on the ground
    stVector3 eye;
    stVector3 gaze;
    float fieldOfView;
};
stAttractSceneFixture TreeAttractScene();
stAttractTreeView TreeAttractView();
// The tree's attract film, scenes 0..11: scene 0 above, then short scenes 1..10 of
// TREE_FILM_SHORT frames and scene 11 of TREE_FILM_LAST frames (longer than the title's
// last 360), these on course 0 (where the game flow plays the film) riding through its
// race start with a camera close ahead. Scene k rides one bike of model type k % 5;
// scene 1 shows cut-in picture 0 from its second frame and asks its motard rider for
// motion 2; scenes 3 and 11 have a traffic car of model 0 beside the bike.
constexpr int TREE_FILM_SHORT = 12;
constexpr int TREE_FILM_LAST = 400;
constexpr int TREE_FILM_CUTIN_SCENE = 1;
std::map<int, stAttractSceneFixture> TreeAttractFilm();
// Writes the film's key files and its script.
void WriteAttractDataTree(const std::filesystem::path& root);
