#pragma once

#include <array>
#include <memory>
#include <vector>

#include "common/math/clMatrix44f.h"
#include "race/map/clAnimModel.h"
#include "race/map/clMapObjectBase.h"
#include "race/map/clMapObjectParts.h"

class clDrawObject;
class clFerrisWheel;

// The objects of the five courses (tables in MapObjectTables.h). Each updates, in this
// order, its glows and trails, its own animated models, then its start banner; and
// draws its glows, its own models, then its banner.

// Course 0: the search light.
class clMapObjectHighway final : public clMapObjectBase {
public:
    clMapObjectHighway();
    ~clMapObjectHighway() override;
    void update() override;
    void draw() override;
    const clMapObjectParts& getParts() const { return m_parts; }

private:
    clMapObjectParts m_parts;
    std::vector<std::unique_ptr<clAnimModel>> m_anims;
};

// Course 1: the moon, drawn twice facing the camera, and the cable-car gondolas.
class clMapObjectYukiyama final : public clMapObjectBase {
public:
    clMapObjectYukiyama();
    ~clMapObjectYukiyama() override;
    void update() override;
    void draw() override;
    const clMapObjectParts& getParts() const { return m_parts; }
    // Where the moon is drawn, taken from the moon's place-holder model.
    const std::array<nsSystem::nsMath::clMatrix44f, 2>& getMoonMatrices() const { return m_moon_matrix; }

private:
    std::array<nsSystem::nsMath::clMatrix44f, 2> m_moon_matrix;
    std::unique_ptr<clDrawObject> m_moon;
    clMapObjectParts m_parts;
    std::vector<std::unique_ptr<clAnimModel>> m_anims;
};

// The courses whose objects are only the shared parts.
class clMapObjectPlain : public clMapObjectBase {
public:
    void update() override;
    void draw() override;
    const clMapObjectParts& getParts() const { return m_parts; }

protected:
    clMapObjectPlain(std::span<const stObjectData> glows, std::span<const stObjectData> tails,
                     const stStartLineParam& startLine);

private:
    clMapObjectParts m_parts;
};

// Course 2.
class clMapObjectHonmachi final : public clMapObjectPlain {
public:
    clMapObjectHonmachi();
};

// Course 4.
class clMapObjectFactory final : public clMapObjectPlain {
public:
    clMapObjectFactory();
};

// Course 3: the ferris wheel, updated and drawn after everything else in whatever
// sector the camera is.
class clMapObjectWangan final : public clMapObjectBase {
public:
    clMapObjectWangan();
    ~clMapObjectWangan() override;
    void update() override;
    void draw() override;
    const clMapObjectParts& getParts() const { return m_parts; }
    const clFerrisWheel& getFerrisWheel() const { return *m_ferris_wheel; }

private:
    std::unique_ptr<clFerrisWheel> m_ferris_wheel;
    clMapObjectParts m_parts;
};
