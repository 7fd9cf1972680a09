#pragma once

#include "common/math/stVector3.h"
#include "race/clEntryName.h"
#include "race_console/stConsoleUpdateParam.h"

class clSpriteAnime;

// What the front and the back rival markers share: which runners get a marker, the
// picture each shows, the ghost's name layout and the burning-turn pulse.
namespace nsRivalMaker {

inline constexpr int RUNNERS = 9;
inline constexpr int NAME_CHARS = clEntryName::LENGTH;
inline constexpr int NAME_FONT = 11;
// The UV entry of the time-attack ghost, whose marker is image 400 carrying the name.
inline constexpr int GHOST_UV = 222;
inline constexpr int MARKER_PART = 400;
inline constexpr int MARKER_ANIME = 80;
inline constexpr int NAME_ODD_ANIME = 78;
inline constexpr int NAME_EVEN_ANIME = 79;

// The UV entries of battle cabinets 0..3.
inline constexpr int PlayerNo[4] = {216, 217, 218, 219};
// The name animations' character parts, all first emptied.
inline constexpr int NameBaseRaplaceList[NAME_CHARS] = {323, 324, 325, 326, 327};
// Row n: the parts that show characters 0..n-1 of a name of n characters.
inline constexpr int NameBaseReplaceID[NAME_CHARS + 1][NAME_CHARS] = {
    {}, {325}, {325, 326}, {324, 325, 326}, {324, 325, 326, 327}, {323, 324, 325, 326, 327},
};

// The marker picture of `runner` in the work space's mode.
int MarkerUV(int runner);
// Whether `runner` gets a marker this frame (a lap record, not the player, and the
// mode's conditions).
bool IsEligible(int runner);
// The shown length of a ranking name: up to its last character that is not an
// ideographic space; a name of spaces alone counts in full.
int NameLength(const clEntryName& name);
// The animation that carries a name of `length` characters.
inline int NameAnime(int length) { return length % 2 != 0 ? NAME_ODD_ANIME : NAME_EVEN_ANIME; }
// The name of the course's monthly best, which the ghost carries.
clEntryName GhostName();

// The pulse of a marker while its rider's burning turn runs, then one animation step.
struct stPulse {
    int state = 0;  // 0 idle, 1 running, 2 finishing
    int speed = 0;  // the level at the start plus 1
    void update(clSpriteAnime& anime, const stConsoleOtherParam& rider);
};

}  // namespace nsRivalMaker

// The signed distance of `position` from the course centre line at centre-line point
// `point` (in plan view; negative to the line's right); 0 without a centre line.
float getCenterLength(int point, stVector3 position);
