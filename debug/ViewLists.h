#pragma once

// The files the model and motion viewer offers, in ascending byte order: the model
// files (in the model folder) and the motion files (in the motion folder).
constexpr int MODEL_LIST_COUNT = 338;
constexpr int MOTION_LIST_COUNT = 150;
extern const char* const ModelList[MODEL_LIST_COUNT];
extern const char* const MotionList[MOTION_LIST_COUNT];
