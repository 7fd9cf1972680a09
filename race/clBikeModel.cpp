#include "race/clBikeModel.h"

#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"

clBikeModel::clBikeModel() = default;
clBikeModel::~clBikeModel() = default;

void clBikeModel::setRiderPosition()
{
    clDrawObject* rider = getRider();
    if (rider == nullptr || !m_rider_attached || m_seat == nullptr) {
        return;
    }
    m_seat->getModelMatrix(*rider->getMatrix());
}
