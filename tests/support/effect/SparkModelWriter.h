#pragma once

#include <array>
#include <filesystem>

#include "tests/support/common/ModelFileWriter.h"

// The spark's colour in the fixture model.
constexpr std::array<float, 4> SPARK_FIXTURE_COLOR = {1.0f, 0.5f, 0.0f, 1.0f};

// One unlit quad of 2 × 2 units facing z, the drawn shape of one spark: added to the
// picture from both sides without writing depth, so that a free record drawn with a
// zero colour leaves the picture as it is.
ModelDesc SparkFixtureModel();
// The model every vehicle's sparks load, at the path they read it from under `root`.
void WriteSparkModel(const std::filesystem::path& root);
