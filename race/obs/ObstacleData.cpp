/*
 * Holds the constant tables that describe the obstacles: shape and motion values, models and hit
 * sounds. A record is written as a short row of sizes, which Make expands at compile time into
 * corner points and face normals. At run time GetData takes an obstacle type through dataID to a
 * row of dataTable and so to a record, which lets several types share one. The tables are tied
 * together by position alone, so an insertion in one has to be matched in the others.
 */
#include "race/obs/ObstacleData.h"

namespace {

// Outward face normals of a shape. Only the first num entries count; the remaining ones are zero
// fillers.
struct stFaces {
    stVector3 face[6];
    int num;
};

// Four sides in the order +z, -x, -z, +x, each tilted upwards by y. The tilt follows from the box:
// the cone narrows from 2.6 to 0.4 over a height of 12, a slope of 2.2 / 12 = 0.1833, which is
// 0.1803278 / 0.9836066. Changing a box's sizes therefore calls for new normals.
constexpr stFaces Slanted(float y, float h)
{
    return {{{0.0f, y, h}, {-h, y, 0.0f}, {0.0f, y, -h}, {h, y, 0.0f}, {}, {}}, 4};
}

constexpr stFaces CONE_FACES = Slanted(0.1803278f, 0.9836066f);
// From 0.9 to 0.6 over 7.5 the slope is 0.04, the ratio of these two numbers.
constexpr stFaces POLE_FACES = Slanted(0.03996803f, 0.9992009f);
// Upright sides in the order Slanted uses, then the bottom and the top.
constexpr stFaces BOX6_FACES = {{{0.0f, 0.0f, 1.0f},
                                 {-1.0f, 0.0f, 0.0f},
                                 {0.0f, 0.0f, -1.0f},
                                 {1.0f, 0.0f, 0.0f},
                                 {0.0f, -1.0f, 0.0f},
                                 {0.0f, 1.0f, 0.0f}},
                                6};
// Only the x sides lean: from 5.6 to 0.6 over 10 is a slope of 0.5, while z keeps 11 at both ends.
constexpr stFaces SIGN_FACES = {{{0.0f, 0.0f, 1.0f},
                                 {-0.8944272f, 0.4472136f, 0.0f},
                                 {0.0f, 0.0f, -1.0f},
                                 {0.8944272f, 0.4472136f, 0.0f},
                                 {0.0f, -1.0f, 0.0f},
                                 {}},
                                5};
// The box widens upwards, from 3.0 to 3.5 in x and from 3.5 to 4.0 in z over 13, so the side
// normals point slightly down: -0.5 / 13 = -0.0385.
constexpr stFaces DUST_FACES = {{{0.0f, -0.03843312f, 0.9992611f},
                                 {-0.9992611f, -0.03843312f, 0.0f},
                                 {0.0f, -0.03843312f, -0.9992611f},
                                 {0.9992611f, -0.03843312f, 0.0f},
                                 {0.0f, -1.0f, 0.0f},
                                 {}},
                                5};
// The order differs from Slanted: the two upright x sides come first, then the leaning z sides.
// The lean is passed in and cannot be worked out from the record's box, which is as wide at the
// top as at the bottom.
constexpr stFaces Board(float y, float z)
{
    return {{{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, y, z}, {0.0f, y, -z}, {}, {}}, 4};
}
constexpr stFaces BOARD1_FACES = Board(0.149774f, 0.98872f);
constexpr stFaces BOARD2_FACES = Board(0.110036f, 0.993928f);
constexpr stFaces BARRICADE_FACES = {{{0.0f, 0.0f, 1.0f},
                                      {0.0f, 0.0f, -1.0f},
                                      {-0.992211f, 0.107902f, 0.0f},
                                      {0.992211f, 0.107902f, 0.0f},
                                      {0.0f, -1.0f, 0.0f},
                                      {}},
                                     5};
constexpr stFaces FIGURE_FACES = {
    {{0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.1f}, {0.0f, 0.0f, -0.1f}, {}}, 5};

// The sizes of a record as the designers give them.
struct stShape {
    int kind;
    float a, b;  // footprint half sizes
    float halfHeight, inertia, radius;
    float c, d;            // bottom box half sizes
    float ct, height, dt;  // top box half sizes and height
    stFaces faces;
    float kick, lift, maxSpin;
    unsigned char rolls, stackBase;
};

// Mirrors the half sizes into corners, in the order (+x, +z), (-x, +z), (-x, -z), (+x, -z). Box
// corners 0 to 3 lie at height 0 and corner k + 4 is the top one above corner k: the cone's corner
// 0 is (2.6, 0, 2.6) and its corner 4 is (0.4, 12, 0.4). The result is filled by position too, so
// it must follow the field order of stObstacleData.
constexpr stObstacleData Make(const stShape& s)
{
    return {s.kind,
            {{s.a, 0.0f, s.b}, {-s.a, 0.0f, s.b}, {-s.a, 0.0f, -s.b}, {s.a, 0.0f, -s.b}},
            s.halfHeight,
            s.inertia,
            s.radius,
            {{s.c, 0.0f, s.d},
             {-s.c, 0.0f, s.d},
             {-s.c, 0.0f, -s.d},
             {s.c, 0.0f, -s.d},
             {s.ct, s.height, s.dt},
             {-s.ct, s.height, s.dt},
             {-s.ct, s.height, -s.dt},
             {s.ct, s.height, -s.dt}},
            {s.faces.face[0], s.faces.face[1], s.faces.face[2], s.faces.face[3], s.faces.face[4], s.faces.face[5]},
            s.faces.num,
            s.kick,
            s.lift,
            s.maxSpin,
            s.rolls,
            s.stackBase};
}

// clang-format off
constexpr stObstacleData cone = Make({0, 2.4f, 2.4f, 6.0f, 1.0f, 3.0f, 2.6f, 2.6f, 0.4f, 12.0f, 0.4f, CONE_FACES, -0.05f, 0.2f, 4.0f, 0, 0});
// Read a row as kind 0, footprint 0.8 by 0.8, half height 3.5, inertia 0.7, radius 2, then a box
// from 0.9 by 0.9 to 0.6 by 0.6 over 7.5, the faces, and the motion values.
constexpr stObstacleData paul = Make({0, 0.8f, 0.8f, 3.5f, 0.7f, 2.0f, 0.9f, 0.9f, 0.6f, 7.5f, 0.6f, POLE_FACES, -0.05f, 0.2f, 4.0f, 0, 0});
// The only record with rolls set; it shares kind 1 with cushionDrumL alone.
constexpr stObstacleData cushionDrumS = Make({1, 5.1f, 5.1f, 7.0f, 3.5f, 6.0f, 5.7f, 5.7f, 5.7f, 14.0f, 5.7f, BOX6_FACES, -0.01f, 0.12f, 3.6f, 1, 1});
// Kick and lift are far smaller here than in the other rows, beside an inertia of 20.
constexpr stObstacleData cushionDrumL = Make({1, 6.3f, 10.4f, 5.0f, 20.0f, 6.0f, 6.7f, 10.8f, 6.7f, 10.0f, 10.8f, BOX6_FACES, -0.0005f, 0.0004f, 2.0f, 0, 1});
constexpr stObstacleData signBoard = Make({0, 5.2f, 10.6f, 5.0f, 2.0f, 5.0f, 5.6f, 11.0f, 0.6f, 10.0f, 11.0f, SIGN_FACES, -0.05f, 0.1f, 2.0f, 0, 0});
constexpr stObstacleData dustBox = Make({0, 3.3f, 3.6f, 7.0f, 1.5f, 5.0f, 3.0f, 3.5f, 3.5f, 13.0f, 4.0f, DUST_FACES, -0.05f, 0.1f, 2.0f, 0, 0});
constexpr stObstacleData kanban1 = Make({0, 3.4f, 2.8f, 6.4f, 1.5f, 4.0f, 3.9f, 3.2f, 3.9f, 12.8f, 3.2f, BOARD1_FACES, -0.05f, 0.1f, 3.5f, 0, 0});
constexpr stObstacleData kanban2 = Make({0, 2.8f, 2.4f, 9.0f, 1.5f, 5.0f, 2.8f, 2.4f, 2.8f, 18.0f, 2.4f, BOARD2_FACES, -0.05f, 0.1f, 3.5f, 0, 0});
constexpr stObstacleData barricade = Make({0, 3.2f, 18.0f, 5.0f, 1.8f, 9.0f, 3.2f, 18.0f, 3.2f, 11.2f, 18.0f, BARRICADE_FACES, -0.05f, 0.1f, 2.0f, 0, 0});
constexpr stObstacleData drumcan = Make({0, 4.0f, 3.6f, 5.5f, 1.0f, 5.0f, 4.0f, 3.6f, 4.0f, 11.0f, 3.6f, BOX6_FACES, -0.05f, 0.1f, 2.0f, 0, 1});
// The half height is a value of its own and not derived from the height: here it is 4.52 beside
// 10.16. Changing one leaves the other as it was.
constexpr stObstacleData card_board_a = Make({0, 5.2f, 6.2f, 4.52f, 1.0f, 7.0f, 5.2f, 6.2f, 5.2f, 10.16f, 6.2f, BOX6_FACES, -0.05f, 0.1f, 2.0f, 0, 1});
constexpr stObstacleData card_board_b = Make({0, 4.3f, 7.2f, 3.67f, 1.0f, 5.0f, 4.3f, 7.2f, 4.3f, 8.17f, 7.2f, BOX6_FACES, -0.05f, 0.1f, 2.0f, 0, 1});
constexpr stObstacleData card_board_c = Make({0, 5.2f, 5.2f, 4.75f, 1.0f, 5.0f, 5.2f, 5.2f, 5.2f, 10.57f, 5.2f, BOX6_FACES, -0.05f, 0.1f, 2.0f, 0, 1});
constexpr stObstacleData card_board_d = Make({0, 3.1f, 3.1f, 2.88f, 1.0f, 5.0f, 3.1f, 3.1f, 3.1f, 6.42f, 3.1f, BOX6_FACES, -0.05f, 0.1f, 2.0f, 0, 1});
constexpr stObstacleData ittocan = Make({0, 2.09f, 2.09f, 3.5f, 1.0f, 2.5f, 2.09f, 2.09f, 2.09f, 7.08f, 2.09f, BOX6_FACES, -0.05f, 0.1f, 2.0f, 0, 1});
// Same values as cone but a record of its own, so a change to one does not reach the other.
constexpr stObstacleData bright_cone = Make({0, 2.4f, 2.4f, 6.0f, 1.0f, 3.0f, 2.6f, 2.6f, 0.4f, 12.0f, 0.4f, CONE_FACES, -0.05f, 0.2f, 4.0f, 0, 0});
// Has by far the largest inertia, 500, and the smallest spin limit, 0.01, where the other rows
// allow 2 or more.
constexpr stObstacleData anzen = Make({0, 4.2f, 1.0f, 15.0f, 500.0f, 10.0f, 4.2f, 1.0f, 4.2f, 18.1f, 1.0f, FIGURE_FACES, -0.051115f, 0.07125f, 0.01f, 0, 0});
// clang-format on

}  // namespace

namespace nsObs {

// The position in this table is the number dataID stores, so a new record belongs at the end; one
// put in the middle would shift the numbers after it.
const stObstacleData* const dataTable[OBS_DATA_NUM] = {
    &cone,    &paul,         &cushionDrumS, &cushionDrumL, &signBoard,    &dustBox, &kanban1,     &kanban2, &barricade,
    &drumcan, &card_board_a, &card_board_b, &card_board_c, &card_board_d, &ittocan, &bright_cone, &anzen,
};

// Indexed by obstacle type. Types 6 to 10 share kanban1 and types 11 to 17 share kanban2: type 12
// gives 7, which is kanban2.
const int dataID[TYPE_NUM] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Fixed pairs, all between -1 and 1, so an index gives the same pair in every run.
const stAdjust ADJ_TABLE[ADJ_TABLE_NUM] = {
    {-0.729046f, 0.6294473f},  {0.6700171f, 0.8115839f},   {0.9377356f, -0.7460264f},  {-0.5579319f, 0.8267517f},
    {-0.3836659f, 0.2647185f}, {0.0944412f, -0.8049192f},  {-0.6232361f, -0.4430035f}, {0.9857626f, 0.093763f},
    {0.9929227f, 0.9150137f},  {0.9353899f, 0.929777f},    {0.4516779f, -0.6847738f},  {0.9622194f, 0.9411856f},
    {-0.7802765f, 0.9143339f}, {0.5962117f, -0.0292487f},  {-0.4059411f, 0.6005609f},  {-0.990433f, -0.7162273f},
    {-0.775071f, -0.1564775f}, {0.2795267f, 0.8314711f},   {0.7568613f, 0.5844146f},   {0.0073254f, 0.9189849f},
    {0.5958573f, 0.3114814f},  {-0.277412f, -0.9285766f},  {-0.5761513f, 0.6982586f},  {0.3627191f, 0.8679864f},
    {-0.2025229f, 0.3574703f}, {0.4812945f, 0.5154803f},   {-0.0504826f, 0.4862649f},  {-0.1558247f, -0.215546f},
    {-0.6522697f, 0.3109558f}, {-0.3961738f, -0.6576266f},
};

// The rows run parallel to the entries of dataID: rows 6 to 10 and 11 to 17 are the variants that
// share a record there. The names listed end with row 25, so the last type, 26, has none here.
const stModelFiles dataList[MODEL_NUM] = {
    {"Cone_org.bin", nullptr, nullptr},
    {"Paul_org.bin", nullptr, nullptr},
    {"Cushion_drum_1.bin", nullptr, nullptr},
    {"Cushion_drum_2.bin", nullptr, nullptr},
    {"sankaku_kanban.bin", nullptr, nullptr},
    {"dust_box.bin", nullptr, nullptr},
    {"kanban_1_1.bin", nullptr, nullptr},
    {"kanban_1_2.bin", nullptr, nullptr},
    {"kanban_1_3.bin", nullptr, nullptr},
    {"kanban_1_4.bin", nullptr, nullptr},
    {"kanban_1_5.bin", nullptr, nullptr},
    {"kanban_2_1.bin", nullptr, nullptr},
    {"kanban_2_2.bin", nullptr, nullptr},
    {"kanban_2_3.bin", nullptr, nullptr},
    {"kanban_2_4.bin", nullptr, nullptr},
    {"kanban_2_5.bin", nullptr, nullptr},
    {"kanban_2_6.bin", nullptr, nullptr},
    {"kanban_2_7.bin", nullptr, nullptr},
    {"barricade.bin", nullptr, nullptr},
    {"drumcan.bin", nullptr, nullptr},
    {"cardboard_A.bin", nullptr, nullptr},
    {"cardboard_B.bin", nullptr, nullptr},
    {"cardboard_C.bin", nullptr, nullptr},
    {"cardboard_D.bin", nullptr, nullptr},
    {"can.bin", nullptr, nullptr},
    {"cone.bin", "cone_glow.bin", "cone_"},
};

// Indexed by type like dataID. Types that share a record share a number, and so do the four
// cardboard types 20 to 23.
const int HitSound[TYPE_NUM] = {23, 26, 24, 25, 22, 27, 28, 28, 28, 28, 28, 29, 29, 29,
                                29, 29, 29, 29, 30, 31, 32, 32, 32, 32, 31, 33, 0};

// The cast folds both range checks into one: a negative type becomes a huge unsigned value and
// fails the comparison. Such a type gets the cone's record, so the result is never null. The
// record is static and needs no release.
const stObstacleData* GetData(int type)
{
    return static_cast<unsigned>(type) < static_cast<unsigned>(TYPE_NUM) ? dataTable[dataID[type]] : &cone;
}

}  // namespace nsObs
