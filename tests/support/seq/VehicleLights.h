#pragma once

#include <memory>

#include "common/math/clMatrix44f.h"

class clCarHeadLight;

// A head light the test holds in the running scene's effect manager: aimed each frame
// from behind a model along its heading, it lights that model and what stands ahead of
// it within its beam. Nothing without an effect manager. Main thread, between frames.
class clPlantedBeam {
public:
    clPlantedBeam();
    ~clPlantedBeam();

    // The light stands `behind` units behind `model`'s position, on the ground, facing
    // the model's heading.
    void aimAt(const nsSystem::nsMath::clMatrix44f& model, float behind);

private:
    std::unique_ptr<clCarHeadLight> m_light;
};

// Inside a race's drawing, right after a vehicle was drawn: whether light 0 of the
// current group, as loaded into GL and as its record holds it, is the other vehicles'
// light (grey 0.5 raised by half of the vehicle's fade into a beam, `rate`; any fade for
// a negative one) over the player's model `player`.
bool DrawnInOtherVehiclesLight(const nsSystem::nsMath::clMatrix44f& player, float rate);
// The same for the player's bike with its fade `rate`: inside a beam the player light
// over its model (grey 0.35 × rate, raised by half the rate), outside every beam the
// bike light as the group holds it.
bool DrawnInPlayerLight(const nsSystem::nsMath::clMatrix44f& player, float rate);
// GL light 0's diffuse red.
float DrawnLightLevel();

// A count of vehicles drawn, of those drawn in the light that is theirs and of those
// drawn inside a beam (a fade above 0).
struct stLightTally {
    int drawn = 0;
    int inTheirLight = 0;
    int inBeam = 0;

    void count(bool theirLight, float rate)
    {
        drawn += 1;
        inTheirLight += theirLight ? 1 : 0;
        inBeam += rate > 0.0f ? 1 : 0;
    }
};
