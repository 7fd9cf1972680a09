#pragma once

#include <memory>

#include "common/math/clMatrix44f.h"
#include "race/clEffBikeType.h"

class clBikeModel;
class clDrawObject;

// One shadow caster of a scene: a model drawn white into the shadow maps, or, for a
// rival bike or a traffic car, a blob laid on the road under it. Its scene makes it,
// registers it with the shadow manager, writes its flags and matrices every frame and
// deletes it, which takes it off the manager's list.
class clShadow {
public:
    // What the caster draws: its own model, a given draw object, a given bike model, or
    // a given bike model with its own model for the bike.
    enum emKind { KIND_OWN = 0, KIND_OBJECT = 1, KIND_BIKE = 2, KIND_BIKE_OWN = 3 };
    static constexpr int NO_MODEL_TYPE = -1;
    static constexpr int CAR_MODEL_TYPE = 5;
    static const char* const BikeShadowModel[clEffBikeType::NUM];
    // The weight of a lamp light's map, by light number.
    static const float AlphaRate[4];
    // The model scaled by 1.2 about its own origin.
    static const nsSystem::nsMath::clMatrix44f& ScaleMat();

    // `lampLight`: casts only from the course lamps, never from the main light nor as a
    // blob. `placement`: drawn through the caster's matrix.
    clShadow(clDrawObject* object, bool lampLight, bool placement);
    clShadow(clBikeModel* model, bool lampLight, bool placement);
    // Own models, always placed by the caster's matrix.
    clShadow(const clEffBikeType& bike, bool lampLight, bool placement);
    clShadow(const char* modelFile, bool lampLight, bool placement);
    clShadow(clBikeModel* model, const clEffBikeType& bike, bool lampLight, bool placement);
    ~clShadow();
    clShadow(const clShadow&) = delete;
    clShadow& operator=(const clShadow&) = delete;

    // The drawing of a caster of the matching kind; others keep theirs.
    void replaceModel(clBikeModel* model);
    void replaceModel(clDrawObject* object);
    // 0..4 a bike blob, 5..8 a car blob, anything else a caster of the main light.
    void setModelType(int type) { m_model_type = type; }
    // Traffic car 0..3 as model type 5..8, else none.
    void setOtherCarModelID(int car);
    void setBikeModelID(const clEffBikeType& bike);
    // Into the map being rendered; nothing while disabled.
    void draw();

    // The caster's matrix: the one pointed to when set, else its own.
    const nsSystem::nsMath::clMatrix44f& getMatrix() const { return m_matrix_ptr ? *m_matrix_ptr : m_matrix; }
    int getKind() const { return m_kind; }
    int getModelType() const { return m_model_type; }
    bool isLampLight() const { return m_lamp_light; }
    bool hasBikeBlob() const { return !m_lamp_light && m_model_type >= 0 && m_model_type < CAR_MODEL_TYPE; }
    bool hasCarBlob() const { return !m_lamp_light && m_model_type >= CAR_MODEL_TYPE && m_model_type <= 8; }
    bool castsMainLight() const { return !m_lamp_light && !hasBikeBlob() && !hasCarBlob(); }
    const clDrawObject* getObject() const { return m_object; }
    const clBikeModel* getBikeModel() const { return m_bike_model; }

    nsSystem::nsMath::clMatrix44f m_matrix = nsSystem::nsMath::clMatrix44f::identity();
    const nsSystem::nsMath::clMatrix44f* m_matrix_ptr = nullptr;
    bool m_enable = true;
    float m_blob_scale = 1.0f;

private:
    clShadow(int kind, bool lampLight, bool placement);
    void drawPlaced_(const nsSystem::nsMath::clMatrix44f& matrix, bool ownMatrix);
    void drawUnplaced_();

    int m_kind;
    std::unique_ptr<clDrawObject> m_own_model;
    clDrawObject* m_object = nullptr;
    clBikeModel* m_bike_model = nullptr;
    bool m_lamp_light;
    bool m_placement;
    int m_model_type = NO_MODEL_TYPE;
};
