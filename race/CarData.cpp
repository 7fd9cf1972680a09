#include "race/CarData.h"

namespace nsCarData {

namespace {

// Named after course and bike: NK naked, SS super sports, BS big scooter, AM american,
// SM motard.
const _st_car_status_ CarStatusHighway_NK{DATA_VERSION};
const _st_car_status_ CarStatusHighway_SS{DATA_VERSION};
const _st_car_status_ CarStatusHighway_BS{DATA_VERSION};
const _st_car_status_ CarStatusHighway_AM{DATA_VERSION};
const _st_car_status_ CarStatusHighway_SM{DATA_VERSION};
const _st_car_status_ CarStatusYukiyama_NK{DATA_VERSION};
const _st_car_status_ CarStatusYukiyama_SS{DATA_VERSION};
const _st_car_status_ CarStatusYukiyama_BS{DATA_VERSION};
const _st_car_status_ CarStatusYukiyama_AM{DATA_VERSION};
const _st_car_status_ CarStatusYukiyama_SM{DATA_VERSION};
const _st_car_status_ CarStatusHonmachi_NK{DATA_VERSION};
const _st_car_status_ CarStatusHonmachi_SS{DATA_VERSION};
const _st_car_status_ CarStatusHonmachi_BS{DATA_VERSION};
const _st_car_status_ CarStatusHonmachi_AM{DATA_VERSION};
const _st_car_status_ CarStatusHonmachi_SM{DATA_VERSION};
const _st_car_status_ CarStatusWangan_NK{DATA_VERSION};
const _st_car_status_ CarStatusWangan_SS{DATA_VERSION};
const _st_car_status_ CarStatusWangan_BS{DATA_VERSION};
const _st_car_status_ CarStatusWangan_AM{DATA_VERSION};
const _st_car_status_ CarStatusWangan_SM{DATA_VERSION};
const _st_car_status_ CarStatusFactory_NK{DATA_VERSION};
const _st_car_status_ CarStatusFactory_SS{DATA_VERSION};
const _st_car_status_ CarStatusFactory_BS{DATA_VERSION};
const _st_car_status_ CarStatusFactory_AM{DATA_VERSION};
const _st_car_status_ CarStatusFactory_SM{DATA_VERSION};

const _st_car_status_ CarStatusDemo_NK{DATA_VERSION};
const _st_car_status_ CarStatusDemo_SS{DATA_VERSION};
const _st_car_status_ CarStatusDemo_BS{DATA_VERSION};
const _st_car_status_ CarStatusDemo_AM{DATA_VERSION};
const _st_car_status_ CarStatusDemo_SM{DATA_VERSION};

const _st_car_status_ CarStatusTutorial_NK{DATA_VERSION};
const _st_car_status_ CarStatusTutorial_SS{DATA_VERSION};
const _st_car_status_ CarStatusTutorial_BS{DATA_VERSION};
const _st_car_status_ CarStatusTutorial_AM{DATA_VERSION};
const _st_car_status_ CarStatusTutorial_SM{DATA_VERSION};

const _st_car_status_ CarStatusTimeAttack_NK{DATA_VERSION};
const _st_car_status_ CarStatusTimeAttack_SS{DATA_VERSION};
const _st_car_status_ CarStatusTimeAttack_BS{DATA_VERSION};
const _st_car_status_ CarStatusTimeAttack_AM{DATA_VERSION};
const _st_car_status_ CarStatusTimeAttack_SM{DATA_VERSION};

}  // namespace

const tCourseTable CarStatusCarDataList = {
    &CarStatusHighway_NK,  &CarStatusHighway_SS,  &CarStatusHighway_BS,  &CarStatusHighway_AM,  &CarStatusHighway_SM,
    &CarStatusYukiyama_NK, &CarStatusYukiyama_SS, &CarStatusYukiyama_BS, &CarStatusYukiyama_AM, &CarStatusYukiyama_SM,
    &CarStatusHonmachi_NK, &CarStatusHonmachi_SS, &CarStatusHonmachi_BS, &CarStatusHonmachi_AM, &CarStatusHonmachi_SM,
    &CarStatusWangan_NK,   &CarStatusWangan_SS,   &CarStatusWangan_BS,   &CarStatusWangan_AM,   &CarStatusWangan_SM,
    &CarStatusFactory_NK,  &CarStatusFactory_SS,  &CarStatusFactory_BS,  &CarStatusFactory_AM,  &CarStatusFactory_SM,
};

const tBikeTable CarStatusCarDataListDemo = {
    &CarStatusDemo_NK, &CarStatusDemo_SS, &CarStatusDemo_BS, &CarStatusDemo_AM, &CarStatusDemo_SM,
};

const tBikeTable CarStatusCarDataListTutorial = {
    &CarStatusTutorial_NK, &CarStatusTutorial_SS, &CarStatusTutorial_BS, &CarStatusTutorial_AM, &CarStatusTutorial_SM,
};

const tBikeTable CarStatusCarDataListTimeAttack = {
    &CarStatusTimeAttack_NK, &CarStatusTimeAttack_SS, &CarStatusTimeAttack_BS,
    &CarStatusTimeAttack_AM, &CarStatusTimeAttack_SM,
};

}  // namespace nsCarData
