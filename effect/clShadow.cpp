/*
 * Draws one caster into the map that the shadow manager has made current. The constructor used
 * fixes the kind, which decides where the geometry comes from. From there draw takes one of three
 * paths: an own model through its matrix, a placed caster through the matrix stack, or an unplaced
 * one by the matrices its model already holds. The manager keeps bare pointers, so the destructor
 * takes the caster off its list.
 */
#include "effect/clShadow.h"

#include "common/draw/clDrawObject.h"
#include "common/gl/glpack.h"
#include "effect/clShadowManager.h"
#include "race/clBikeModel.h"

using nsSystem::nsMath::clMatrix44f;

const char* const clShadow::BikeShadowModel[clEffBikeType::NUM] = {
    "bk_nk_shadow.bin", "bk_ss_shadow.bin", "bk_bs_shadow.bin", "bk_am_shadow.bin", "bk_sm_shadow.bin"};
const float clShadow::AlphaRate[4] = {1.0f, 1.0f, 0.45f, 0.3f};

const clMatrix44f& clShadow::ScaleMat()
{
    static const clMatrix44f scale = [] {
        clMatrix44f m = clMatrix44f::identity();
        // Only the diagonal changes, so as the right-hand factor in draw this enlarges the model
        // before the caster's matrix places it.
        m.m[0] = m.m[5] = m.m[10] = 1.2f;
        return m;
    }();
    return scale;
}

clShadow::clShadow(int kind, bool lampLight, bool placement)
    : m_kind(kind), m_lamp_light(lampLight), m_placement(placement)
{
}

clShadow::clShadow(clDrawObject* object, bool lampLight, bool placement) : clShadow(KIND_OBJECT, lampLight, placement)
{
    m_object = object;
}

clShadow::clShadow(clBikeModel* model, bool lampLight, bool placement) : clShadow(KIND_BIKE, lampLight, placement)
{
    m_bike_model = model;
}

clShadow::clShadow(const clEffBikeType& bike, bool lampLight, bool)
    : clShadow(BikeShadowModel[bike.getIndex()], lampLight, true)
{
}

// The placement argument is unused: true is passed on, and draw takes the KIND_OWN path before it
// looks at that flag.
clShadow::clShadow(const char* modelFile, bool lampLight, bool) : clShadow(KIND_OWN, lampLight, true)
{
    m_own_model = std::make_unique<clDrawObject>(modelFile, false, false, false);
    m_object = m_own_model.get();
}

clShadow::clShadow(clBikeModel* model, const clEffBikeType& bike, bool lampLight, bool placement)
    : clShadow(KIND_BIKE_OWN, lampLight, placement)
{
    m_own_model = std::make_unique<clDrawObject>(BikeShadowModel[bike.getIndex()], false, false, false);
    m_object = m_own_model.get();
    m_bike_model = model;
}

clShadow::~clShadow()
{
    m_own_model.reset();
    // The manager may be gone already; if it is there, erase does nothing for a caster that was
    // never added.
    if (clShadowManager* manager = clShadowManager::getInstance()) {
        manager->erase(this);
    }
}

void clShadow::replaceModel(clBikeModel* model)
{
    if (m_kind == KIND_BIKE) {
        m_bike_model = model;
    }
}

void clShadow::replaceModel(clDrawObject* object)
{
    if (m_kind == KIND_OBJECT) {
        m_object = object;
    }
}

// Car 2 becomes type 7, while -1 or 4 becomes NO_MODEL_TYPE and so gets no blob.
void clShadow::setOtherCarModelID(int car) { m_model_type = car >= 0 && car <= 3 ? car + CAR_MODEL_TYPE : NO_MODEL_TYPE; }

void clShadow::setBikeModelID(const clEffBikeType& bike) { m_model_type = bike.getModelType(); }

void clShadow::draw()
{
    if (!m_enable || (m_object == nullptr && m_bike_model == nullptr)) {
        return;
    }
    glDisable(GL_LIGHTING);
    if (m_kind == KIND_OWN) {
        m_object->m_matrix = m_lamp_light ? getMatrix() : getMatrix() * ScaleMat();
        m_object->drawShadow(0.0f, 0.0f);
    } else if (m_placement) {
        drawPlaced_(getMatrix(), m_kind != KIND_BIKE);
    } else {
        drawUnplaced_();
    }
    glEnable(GL_LIGHTING);
}

// With `ownObject` only m_object is drawn, so a placed KIND_BIKE_OWN shows its own bike model
// without the rider.
void clShadow::drawPlaced_(const clMatrix44f& matrix, bool ownObject)
{
    glpackPushMatrix();
    glpackMultMatrixf(matrix.m);
    if (ownObject && m_object != nullptr) {
        // The stack already holds the caster's matrix, so the object's own is set to identity to
        // keep it from being applied as well, then put back for the object's other users.
        const clMatrix44f saved = m_object->m_matrix;
        m_object->m_matrix = clMatrix44f::identity();
        m_object->drawShadow(0.0f, 0.0f);
        m_object->m_matrix = saved;
    } else if (!ownObject && m_bike_model != nullptr) {
        m_bike_model->m_bike_object->drawShadow(0.0f, 0.0f);
        if (clDrawObject* rider = m_bike_model->getRider()) {
            rider->drawShadow(0.0f, 0.0f);
        }
    }
    glpackPopMatrix();
}

void clShadow::drawUnplaced_()
{
    if (m_kind == KIND_OBJECT) {
        if (m_object != nullptr) {
            m_object->drawShadow(0.0f, 0.0f);
        }
        return;
    }
    if (m_bike_model == nullptr) {
        return;
    }
    if (m_kind == KIND_BIKE) {
        m_bike_model->draw(false);
        return;
    }
    glpackPushMatrix();
    // While the wipe value is not 0 the bike follows the crash matrix; the rider below uses
    // m_matrix in both cases.
    glpackMultMatrixf(m_bike_model->getWipe() != 0 ? m_bike_model->getCrashMatrix().m : m_bike_model->m_matrix.m);
    m_object->drawShadow(0.0f, 0.0f);
    glpackPopMatrix();
    glpackPushMatrix();
    glpackMultMatrixf(m_bike_model->m_matrix.m);
    // The rider's shadow pass, as the placed bike's: a normal draw would write the
    // rider's own colours into the map and weaken the shadow under him.
    if (clDrawObject* rider = m_bike_model->getRider()) {
        rider->drawShadow(0.0f, 0.0f);
    }
    glpackPopMatrix();
}
