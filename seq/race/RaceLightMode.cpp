/*
 * Decides whether a pass is drawn, consulting the configuration only for passes the scene cuts.
 */
#include "seq/race/RaceLightMode.h"

#include "common/lua/clConfig.h"

namespace nsRaceLightMode {

bool Draws(unsigned cuts, enPass pass) { return (cuts & pass) == 0 || !clConfig::isLightMode(); }

}  // namespace nsRaceLightMode
