#pragma once

#include "common/math/clMatrix44f.h"
#include "common/system/teSingleton.h"

class clDrawObject;
class clDrawPrimitives;

// What the course objects and the scene figures ask of the race effects, which are built
// on top of the race library. The scene's effect manager implements it and registers
// itself for as long as it exists (a scene without effects has none). With nothing
// registered the course shows every object in every road sector, lamps leave no trails
// and no glows are queued.
class clEffectService {
public:
    // A lamp trail the effect manager draws from a model every frame. The manager owns
    // it; the model's owner only switches it.
    class clTail {
    public:
        // A trail starts visible; it is drawn only while it is.
        virtual void setVisible(bool visible) = 0;

    protected:
        ~clTail() = default;
    };

    // A light-trail primitive that draws its glow model once for every matrix pushed in
    // a frame. The manager owns it.
    class clTailPrimitives {
    public:
        virtual void pushMatrix(const nsSystem::nsMath::clMatrix44f& matrix) = 0;

    protected:
        ~clTailPrimitives() = default;
    };

    static clEffectService* getInstance() { return teSingleton<clEffectService>::getInstance(); }
    // The road sector that holds the camera; -1 while none is found, and with no effect
    // manager.
    static int currentSector()
    {
        const clEffectService* effects = getInstance();
        return effects != nullptr ? effects->getSector() : -1;
    }

    virtual ~clEffectService() = default;

    // The index of the course road sector that contains the camera, found while the
    // road's light maps are drawn; -1 until one is found.
    virtual int getSector() const = 0;
    // Registers a trail drawn from `model` each frame; null when every trail is in use.
    virtual clTail* createTail(clDrawObject& model) = 0;
    // A trail primitive drawing `model`; null when none can be made.
    virtual clTailPrimitives* createPrimitives(clDrawPrimitives& model) = 0;
    // Queues `model`, placed by `matrix`, for this frame's glow pass while room remains.
    // Both must stay valid until the frame is drawn.
    virtual void pushGlow(clDrawObject* model, const nsSystem::nsMath::clMatrix44f* matrix) = 0;
    // The GL textures of the course's depth and of the frame's half-size depth, which
    // the rival markers test against; 0 while the manager has none.
    virtual unsigned int getMapDepthTexture() const { return 0; }
    virtual unsigned int getHalfDepthTexture() const { return 0; }
};
