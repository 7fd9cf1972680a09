/*
 * Drives the speed, gear, engine speed and stream displays of five bike meters from shared code
 * and a table of artwork for each bike. The base swaps digit pictures into one animation and runs
 * a second one for the stream overlay, while the two middle classes show engine speed either by
 * turning a needle sprite or by choosing a bar frame. Each update calls updateSub_ before stepping
 * the animations, so values set there take effect in the same step. The bike classes mostly just
 * supply artwork and ranges.
 */
#include "race_console/clMeterBase.h"

#include <algorithm>
#include <cmath>

#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"

namespace {

constexpr float DEG_TO_RAD = 0.017453292519943295f;
// The meter artwork holds frame 0 in the third person and frame 100 in the first.
constexpr int FIRST_VIEW_FRAME = 100;

namespace nsStream {
// First overlay frame by view (third, first person) and frames advanced per update by level.
constexpr int AnimData[2] = {1, 101};
// Indexed by the stream level 0..3, so a higher level runs through the same overlay frames faster.
constexpr int StreamSpeedRate[4] = {0, 1, 3, 5};
}  // namespace nsStream

constexpr stMeterArt NakedArt = {40, 42, {1167, 1168, 1169}, 1165, 1170, 1165, 1529, {1529, 1530},
                                 {{1165, 1174}, {1453, 1453}, {1529, 1530}}};
// The last load range is empty on purpose: starting at 0 and ending at -1, the loading loop
// doesn't run for it.
constexpr stMeterArt SuperSportsArt = {45, 46, {1178, 1179, 1180}, 1176, 1177, 1176, 1532, {1531, 1532},
                                       {{1176, 1185}, {1531, 1532}, {0, -1}}};
constexpr stMeterArt BigScooterArt = {38, 39, {1442, 1443, 1444}, 1440, 1441, 1440, 1525, {1524, 1525},
                                      {{1440, 1449}, {1451, 1451}, {1524, 1525}}};
constexpr stMeterArt AmericanArt = {35, 37, {1154, 1155, 1156}, 1152, 1157, 1152, 1521, {1520, 1521},
                                    {{1152, 1161}, {1439, 1439}, {1520, 1521}}};
constexpr stMeterArt MotardArt = {43, 44, {806, 807, 808}, 804, 735, 730, 1164, {1163, 1164},
                                  {{804, 813}, {730, 739}, {1163, 1164}}};

namespace nsNaked {
constexpr stNeedleArt Needle = {1453, {{1019, 559}, {683, 559}}, -180.0f, 225.0f, 12000.0f};
}
namespace nsBigScooter {
constexpr stNeedleArt TcNeedle = {1451, {{999, 584}, {669, 564}}, -120.0f, 150.0f, 10000.0f};
}
namespace nsAmerican {
constexpr stNeedleArt Needle = {1439, {{988, 570}, {683, 560}}, -135.0f, 270.0f, 6000.0f};
}
namespace nsMotard {
constexpr int RpmDigitParts[4] = {736, 737, 738, 739};  // thousands to units
}

// Picks one frame to stay on, which lets a frame number act as a display value instead of playing
// through.
void HoldFrame(clSpriteAnime& anime, int frame, int mode = ANM_HOLD) { anime.setAnime(mode, frame, 1, 1); }

}  // namespace

clMeterBase::clMeterBase(const stMeterArt& art, clSpriteManager* spriteManager)
    : m_art(art), m_meter_anime(spriteManager), m_stream_anime(spriteManager), m_sprite_manager(spriteManager)
{
    m_meter_anime.setAnime(art.meterFile, ANM_LOOP, 0, 0, 1);
    m_stream_anime.setAnime(art.streamFile, ANM_HIDE_AT_END, 0, 0, 1);
    m_meter_anime.loadSprite();
    m_stream_anime.loadSprite();
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        // Both ends of a range are included. Loading them here has the digit pictures requested
        // before the setters start swapping them in.
        for (const auto& range : art.loadRanges) {
            for (int image = range[0]; image <= range[1]; ++image) {
                images->load(image, false);
            }
        }
    }
}

const stMeterArt& MeterArtOf(emBikeID bikeID)
{
    switch (bikeID) {
    case BIKE_SUPER_SPORTS:
        return SuperSportsArt;
    case BIKE_BIG_SCOOTER:
        return BigScooterArt;
    case BIKE_AMERICAN:
        return AmericanArt;
    case BIKE_MOTARD:
        return MotardArt;
    default:
        return NakedArt;
    }
}

// Takes the last decimal digit of the value. The second modulo keeps a negative value within the
// ten digits: -3 gives -3 + 10 = 7, where a plain remainder would point before the zero picture.
int clMeterBase::digitImage_(int digitZero, int value) { return digitZero + (value % 10 + 10) % 10; }

// Each part gets the last digit of a quotient, so 187 gives 1, 18 and 187, shown as 1, 8 and 7.
// Leading zeros are drawn, and anything above 999 loses its thousands.
void clMeterBase::setSpeed_(int speed)
{
    m_meter_anime.setImageReplace(m_art.speedParts[0], digitImage_(m_art.speedDigitZero, speed / 100));
    m_meter_anime.setImageReplace(m_art.speedParts[1], digitImage_(m_art.speedDigitZero, speed / 10));
    m_meter_anime.setImageReplace(m_art.speedParts[2], digitImage_(m_art.speedDigitZero, speed));
}

void clMeterBase::setTransmission_(emTransmission transmission, int gear)
{
    const int manual = transmission == TRANSMISSION_AUTOMATIC ? 0 : 1;
    m_meter_anime.setImageReplace(m_art.transmissionPart, m_art.transmissionImages[manual]);
    m_meter_anime.setImageReplace(m_art.gearPart, digitImage_(m_art.gearDigitZero, gear));
}

// Level 0 doesn't cut the overlay off: the last level is remembered and its cycle runs to the end
// first. The view must be 0 or 1, as it indexes AnimData. At level 2, going from frame 6 to 9 in
// first person shows frame 101 + 9 = 110.
void clMeterBase::updateStream_(int level, int view)
{
    int mode = ANM_HOLD;
    if (level != 0) {
        m_stream_level = std::clamp(level, 0, 3);
    } else if (m_stream_level == 0) {
        mode = ANM_HIDE_AT_END;
    }
    m_stream_frame += nsStream::StreamSpeedRate[m_stream_level];
    if (m_stream_frame >= STREAM_CYCLE) {
        m_stream_frame -= STREAM_CYCLE;
        // The cycle is complete and no stream is wanted, so the state returns to idle. This call
        // still holds the first overlay frame; the next call at level 0 selects the hiding mode.
        if (level == 0) {
            m_stream_level = 0;
            m_stream_frame = 0;
        }
    }
    HoldFrame(m_stream_anime, nsStream::AnimData[view] + m_stream_frame, mode);
}

void clMeterBase::update()
{
    updateSub_();
    m_meter_anime.update();
    m_stream_anime.update();
}

void clMeterBase::draw()
{
    m_meter_anime.draw();
    m_stream_anime.draw();
    drawSub_();
}

clMeterNeedleBase::clMeterNeedleBase(const stMeterArt& art, const stNeedleArt& needleArt,
                                     clSpriteManager* spriteManager)
    : clMeterBase(art, spriteManager), m_needle_art(needleArt)
{
    m_needle.m_image_id = needleArt.image;
    m_needle.m_x = needleArt.position[0][0];
    m_needle.m_y = needleArt.position[0][1];
    m_needle.m_pivot_x = 0.5f;
    m_needle.m_pivot_y = 0.5f;
}

// The bool serves as the index, 0 for third person and 1 for first. The meter frame and the
// needle's place must change together, since the dial is drawn elsewhere in each view.
void clMeterNeedleBase::setFirstView(bool firstView)
{
    HoldFrame(m_meter_anime, firstView ? FIRST_VIEW_FRAME : 0);
    m_needle.m_x = m_needle_art.position[firstView][0];
    m_needle.m_y = m_needle_art.position[firstView][1];
}

void clMeterNeedleBase::setRPM_(float rpm)
{
    // Linear and not clamped, so engine speeds beyond the sweep turn the needle past its end. With
    // a zero of -180 degrees and 225 degrees over 12000 rpm, 6000 rpm gives 112.5 - 180 = -67.5
    // degrees.
    const float degrees = rpm * m_needle_art.sweepDegrees / m_needle_art.sweepRpm + m_needle_art.zeroDegrees;
    m_needle.m_angle = degrees * DEG_TO_RAD;
}

void clMeterNeedleBase::drawSub_()
{
    if (m_sprite_manager != nullptr) {
        m_sprite_manager->entry(m_needle);
    }
}

clMeterBarBase::clMeterBarBase(const stMeterArt& art, float fullRpm, int lastFrame, clSpriteManager* spriteManager)
    : clMeterBase(art, spriteManager), m_full_rpm(fullRpm), m_last_frame(lastFrame)
{
}

void clMeterBarBase::setRPM_(float rpm)
{
    // The clamp keeps the frame inside the bar's own run, or an excess could spill into other
    // artwork. With 13500 rpm over 28 frames, 6750 rpm gives frame 14, or 114 in first person.
    const float bar = std::clamp(rpm / m_full_rpm * static_cast<float>(m_last_frame), 0.0f,
                                 static_cast<float>(m_last_frame));
    HoldFrame(m_meter_anime, static_cast<int>(bar) + (m_first_view ? FIRST_VIEW_FRAME : 0));
}

clMeterNaked::clMeterNaked(clSpriteManager* spriteManager) : clMeterNeedleBase(NakedArt, nsNaked::Needle, spriteManager)
{
}

clMeterSuperSports::clMeterSuperSports(clSpriteManager* spriteManager)
    : clMeterBarBase(SuperSportsArt, 13500.0f, 28, spriteManager)
{
}

clMeterBigScooter::clMeterBigScooter(clSpriteManager* spriteManager)
    : clMeterNeedleBase(BigScooterArt, nsBigScooter::TcNeedle, spriteManager)
{
}

clMeterAmerican::clMeterAmerican(clSpriteManager* spriteManager)
    : clMeterNeedleBase(AmericanArt, nsAmerican::Needle, spriteManager)
{
}

clMeterMotard::clMeterMotard(clSpriteManager* spriteManager) : clMeterBarBase(MotardArt, 9000.0f, 12, spriteManager) {}

void clMeterMotard::setRPM_(float rpm)
{
    clMeterBarBase::setRPM_(rpm);
    // Limited to what four digits can show. The bar is already full at 9000 rpm, while the number
    // goes on to 9999.
    int shown = static_cast<int>(std::clamp(rpm, 0.0f, 9999.0f));
    // Fills the parts from the units backwards, dropping one digit each turn: 7352 sets 2, 5, 3
    // and then 7.
    for (int i = 3; i >= 0; --i, shown /= 10) {
        m_meter_anime.setImageReplace(nsMotard::RpmDigitParts[i], digitImage_(m_art.gearDigitZero, shown));
    }
}
