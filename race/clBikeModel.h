#pragma once

#include <memory>

#include "common/math/clMatrix44f.h"

class clDrawNode;
class clDrawObject;

// The drawable bike with its rider. For now it carries only what the scene bikes use of
// it: the bike and rider drawings, the second rider drawing that the owner may lend it,
// the bike's seat node and the rule that sits the rider on the seat. The model's own
// loading, posing and drawing fill the same fields.
class clBikeModel {
public:
    clBikeModel();
    ~clBikeModel();
    clBikeModel(const clBikeModel&) = delete;
    clBikeModel& operator=(const clBikeModel&) = delete;

    // The rider drawing in use: the second one when set, else the model's own.
    clDrawObject* getRider() const { return m_rider_object2 != nullptr ? m_rider_object2 : m_rider_object.get(); }
    // Sits the rider on the seat for this frame: while there is a rider, it is attached
    // and the bike has a seat, the rider's matrix becomes the seat node's matrix in the
    // bike's space (the rider is drawn under the bike's world matrix).
    void setRiderPosition();

    std::unique_ptr<clDrawObject> m_bike_object;
    std::unique_ptr<clDrawObject> m_rider_object;
    // Lent by the owner, never deleted here.
    clDrawObject* m_rider_object2 = nullptr;
    // The bike's "pg_seat" node; null when the model has none.
    clDrawNode* m_seat = nullptr;
    // Off while a crash shows the rider apart from the bike.
    bool m_rider_attached = true;
    // The model's world matrix, written by the owner every frame.
    nsSystem::nsMath::clMatrix44f m_matrix = nsSystem::nsMath::clMatrix44f::identity();
};
