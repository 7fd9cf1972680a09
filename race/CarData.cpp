#include "race/CarData.h"

namespace nsCarData {

namespace {

// Named after course and bike: NK naked, SS super sports, BS big scooter, AM american,
// SM motard.
const _st_car_status_ CarStatusHighway_NK{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusHighway_SS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusHighway_BS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusHighway_AM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusHighway_SM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusYukiyama_NK{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusYukiyama_SS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusYukiyama_BS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusYukiyama_AM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusYukiyama_SM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusHonmachi_NK{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusHonmachi_SS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusHonmachi_BS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusHonmachi_AM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusHonmachi_SM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusWangan_NK{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusWangan_SS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusWangan_BS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusWangan_AM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusWangan_SM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusFactory_NK{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusFactory_SS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusFactory_BS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusFactory_AM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusFactory_SM{.data_version = DATA_VERSION};

const _st_car_status_ CarStatusDemo_NK{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusDemo_SS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusDemo_BS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusDemo_AM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusDemo_SM{.data_version = DATA_VERSION};

const _st_car_status_ CarStatusTutorial_NK{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusTutorial_SS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusTutorial_BS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusTutorial_AM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusTutorial_SM{.data_version = DATA_VERSION};

const _st_car_status_ CarStatusTimeAttack_NK{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusTimeAttack_SS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusTimeAttack_BS{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusTimeAttack_AM{.data_version = DATA_VERSION};
const _st_car_status_ CarStatusTimeAttack_SM{.data_version = DATA_VERSION};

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
