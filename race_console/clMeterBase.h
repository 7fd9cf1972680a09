#pragma once

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteEntry.h"
#include "race/clWorkSpace.h"
#include "race_console/stConsoleUpdateParam.h"

class clSpriteManager;

// The artwork of one meter class: animation files, the parts that show the digits, gear
// and transmission, and the images they show.
struct stMeterArt {
    int meterFile;
    int streamFile;
    int speedParts[3];  // hundreds, tens, units
    int speedDigitZero;
    int gearPart;
    int gearDigitZero;
    int transmissionPart;
    int transmissionImages[2];  // automatic, manual
    int loadRanges[3][2];       // inclusive id ranges taken at construction; {0, -1} none
};

// The meter artwork of bike class `bikeID`.
const stMeterArt& MeterArtOf(emBikeID bikeID);

// A speed meter: the meter animation with the speed, gear and transmission shown in its
// parts, and the slipstream overlay cycling over it. Each bike class shows the
// revolutions its own way.
class clMeterBase {
public:
    static constexpr int STREAM_CYCLE = 59;

    clMeterBase(const stMeterArt& art, clSpriteManager* spriteManager);
    virtual ~clMeterBase() = default;
    clMeterBase(const clMeterBase&) = delete;
    clMeterBase& operator=(const clMeterBase&) = delete;

    virtual void setFirstView(bool firstView) = 0;
    void setSpeed_(int speed);
    void setTransmission_(emTransmission transmission, int gear);
    virtual void setRPM_(float rpm) = 0;
    // The overlay's step at slipstream level `level` seen from view `view` (1 first person).
    void updateStream_(int level, int view);
    virtual void updateSub_() {}
    virtual void drawSub_() {}
    void update();
    void draw();

    const clSpriteAnime& getMeterAnime() const { return m_meter_anime; }
    const clSpriteAnime& getStreamAnime() const { return m_stream_anime; }
    int getStreamFrame() const { return m_stream_frame; }
    int getStreamLevel() const { return m_stream_level; }

protected:
    // The image `digitZero` + the last decimal digit of `value`, never negative.
    static int digitImage_(int digitZero, int value);

    const stMeterArt& m_art;
    clSpriteAnime m_meter_anime;
    clSpriteAnime m_stream_anime;
    clSpriteManager* m_sprite_manager;
    int m_stream_frame = 0;
    int m_stream_level = 0;
};

// The layout of a rotating needle: its image, its positions in the third- and
// first-person layouts, and the angle at 0 rpm and its sweep over `sweepRpm`.
struct stNeedleArt {
    int image;
    float position[2][2];
    float zeroDegrees;
    float sweepDegrees;
    float sweepRpm;
};

// The meters that show the revolutions with a needle over the artwork.
class clMeterNeedleBase : public clMeterBase {
public:
    clMeterNeedleBase(const stMeterArt& art, const stNeedleArt& needleArt, clSpriteManager* spriteManager);
    void setFirstView(bool firstView) override;
    void setRPM_(float rpm) override;
    void drawSub_() override;
    const clSpriteEntry& getNeedle() const { return m_needle; }

private:
    const stNeedleArt& m_needle_art;
    clSpriteEntry m_needle;
};

// The meters that show the revolutions as a bar: frame `rpm` / `fullRpm` × `lastFrame`
// of the meter animation, 100 frames on in the first person.
class clMeterBarBase : public clMeterBase {
public:
    clMeterBarBase(const stMeterArt& art, float fullRpm, int lastFrame, clSpriteManager* spriteManager);
    void setFirstView(bool firstView) override { m_first_view = firstView; }
    void setRPM_(float rpm) override;

private:
    float m_full_rpm;
    int m_last_frame;
    bool m_first_view = false;
};

class clMeterNaked : public clMeterNeedleBase {
public:
    explicit clMeterNaked(clSpriteManager* spriteManager);
};

class clMeterSuperSports : public clMeterBarBase {
public:
    explicit clMeterSuperSports(clSpriteManager* spriteManager);
};

class clMeterBigScooter : public clMeterNeedleBase {
public:
    explicit clMeterBigScooter(clSpriteManager* spriteManager);
};

class clMeterAmerican : public clMeterNeedleBase {
public:
    explicit clMeterAmerican(clSpriteManager* spriteManager);
};

// The motard's bar also shows the revolutions in four digits.
class clMeterMotard : public clMeterBarBase {
public:
    explicit clMeterMotard(clSpriteManager* spriteManager);
    void setRPM_(float rpm) override;
};
