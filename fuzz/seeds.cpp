// Writes the seed inputs of every fuzz target into <folder>/<target>/, each built by the
// fixture writers the tests use, so that fuzzing starts from files the readers accept.
//   fuzz_seeds <folder>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/jvs/j8jvio.h"
#include "common/system/clClock.h"
#include "common/util/ByteStream.h"
#include "common/util/Sjis.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/JvsSession.h"
#include "network/clNetwork.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SimulatedJvsBoard.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/LinkPackets.h"
#include "tests/support/race/FrameKeyWriter.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/PlayDemoWriter.h"
#include "tests/support/race/RankingWriter.h"

namespace {

using tBytes = std::vector<std::uint8_t>;

// Set by main before the seed functions run, because Seed builds each path from it.
std::filesystem::path l_root;

// The container must hold its elements in one block and they must be one byte wide, since size()
// is used as the byte count.
template <class tContainer>
void Seed(const std::string& target, const std::string& name, const tContainer& bytes)
{
    const std::filesystem::path folder = l_root / target;
    std::filesystem::create_directories(folder);
    // Binary mode keeps line ends and zero bytes as they are, and truncation lets a second run
    // replace a longer seed of the same name.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Puts the leading bytes a target takes off its input ahead of the file itself.
template <class tContainer>
std::string Prefixed(const std::string& prefix, const tContainer& bytes)
{
    return prefix + std::string(bytes.begin(), bytes.end());
}

// The separator goes between files and not after the last: four files get three separators, which
// the targets' Split undoes.
std::string Joined(const std::vector<std::string>& files)
{
    std::string joined;
    for (std::size_t i = 0; i < files.size(); ++i) {
        joined += (i == 0 ? "" : std::string(nsFuzz::FILE_SEPARATOR)) + files[i];
    }
    return joined;
}

void SaveSeeds()
{
    // The 15 is the sum of the two counters, 12 + 3.
    const std::string bookKeeping = BookKeepingText({{"COIN_COUNT", 12}, {"GAME_OVER_COUNT", 3}}, 15);
    const std::string handle = HandleSettingText({512, 100, 900, 50, 800, 60, 950});
    Seed("save_container", "book_keeping", SaveContainer(bookKeeping) + "\n--save1\n" + SaveContainer(bookKeeping));
    // Here "xx" stands where the two checksum bytes belong, at both ends of save0. The save1 copy
    // is sealed and holds a different text, which shows which copy was read.
    Seed("save_container", "broken_save0", "xx" + bookKeeping + "xx\n--save1\n" + SaveContainer(handle));
    Seed("save_container", "handle", SaveContainer(handle));
    Seed("lua_script", "book_keeping", bookKeeping);
    // The target calls GetValue(1, 2), which gives 1 * 10 + 2 = 12; "or 0" lets a call with fewer
    // arguments work as well. GetIP arrives with the second chunk, so the first round of calls
    // finds it undefined and the second gets "seat0.5". That chunk also sets A to nil, so the
    // second round of reads meets a global that has gone.
    Seed("lua_script", "functions",
         Joined({"A = 1.5\nB = 'text'\nT = {x = 4, name = 'n'}\n"
                 "function GetValue(i, j) return (i or 0) * 10 + (j or 0) end\n",
                 "function GetIP(s, f) return s .. tostring(f) end\nA = nil\n"}));
}

void ConfigSeeds()
{
    // Six files, with values of awkward types among the plain ones: fractions, and text where the
    // neighbouring keys have numbers. GetIP returns an address, a number, nil and a text of 100
    // characters for 1 to 4.
    Seed("config", "all_files",
         Joined({"USE_SYSTEM = 1\nCONSOLE_DRAW = 0\nSCREEN_SHOT_RATE = 2.9\nFRAME_SKIP_COUNT = 12\n"
                 "HANDLE_VALUE = 0.75\nlocal seats = {'192.168.0.1', 5, nil, string.rep('9', 100)}\n"
                 "function GetIP(n) return seats[n] end\n",
                 "network_check = 4\ntitle_coin = 30.9\n", "logo = 3\nwarning = 8\n", "entry = 15\n",
                 "metro_start_single = 12.7\nfactory_add_battle = 45\ncoastal_start_timeattack = 'x'\n",
                 "00:1a:2B:3c:4d:5e"}));
}

void SheetSeeds()
{
    // The sheet writer works on a folder, so the sheet is written to a temporary one and read back
    // as bytes for the seed.
    TempFolder folder;
    WriteLampSheet(folder.path().string(),
                   {{"ATTRACT_LOOP", {{"VIEW", "comment", "1", "0", "1"}, {"TAIL", "", "255", "-3"}}},
                    {"RACE_LOOP", {{"TAIL2", "x", "7", "8", "", "9"}, {"MUFFLER_BLUE", "", "1"}}},
                    {"TESTMODE", {{"VIEW", "", "1"}}}});
    Seed("csv", "lamp_sheet", ReadDataFile(folder.path().string(), "data/excel/hard/led_lamp.csv"));
    // Quoted cells holding a comma, a line break and doubled quotes, which by the usual CSV rules
    // stand for one quote each.
    Seed("csv", "quoted", std::string("// comment,\"a,b\"\n\"line\nbreak\",\"say \"\"hi\"\"\",-12.5,x7\r\n"));
}

void TextureSeeds()
{
    // The key becomes the seed's file name, so another layout needs no more than another entry
    // here.
    const std::map<std::string, enDdsLayout> layouts = {
        {"dxt1", enDdsLayout::DXT1},       {"dxt3", enDdsLayout::DXT3},         {"dxt5", enDdsLayout::DXT5},
        {"rgb888", enDdsLayout::RGB888},   {"rgba8888", enDdsLayout::RGBA8888}, {"rgb565", enDdsLayout::RGB565},
        {"argb1555", enDdsLayout::ARGB1555}, {"argb4444", enDdsLayout::ARGB4444}, {"rgb332", enDdsLayout::RGB332},
    };
    for (const auto& [name, layout] : layouts) {
        stDdsFixture fixture;
        fixture.layout = layout;
        fixture.levels = 3;
        Seed("dds", name, BuildDds(fixture));
    }
}

void ModelSeeds()
{
    Seed("model", "box", BuildModelFile(BoxModel()));
    Seed("model", "two_node", BuildModelFile(TwoNodeModel()));
    Seed("model", "skinned_strip", BuildModelFile(SkinnedStripModel()));
    Seed("model", "skinned_chain", BuildModelFile(SkinnedChainModel(4)));
    // Four zero bytes read back as the float 0.0, the start frame the motion target takes off
    // before the file. Without them the file's own first four bytes would be taken for it.
    const std::string frame(4, '\0');
    Seed("motion", "strip_bend", Prefixed(frame, BuildMotionFile(StripBendMotion())));
    Seed("motion", "two_node", Prefixed(frame, BuildMotionFile(TwoNodeMotion())));
    Seed("motion", "chain_wave", Prefixed(frame, BuildMotionFile(ChainWaveMotion(4))));
}

void AnimationSeeds()
{
    // Built from a list of characters because a string literal would end at its first zero byte.
    const std::string run = {static_cast<char>(6), 0, 0, 1};
    Seed("anm", "numbered", run + BuildAnm(NumberedFrames(5)));
    stAnmFixturePart part;
    part.image = -3;
    part.add[0] = 64;
    part.blend = 8;
    stAnmFixturePart second;
    second.multiply[3] = 128;
    second.blend = 9;
    // Lists of two, zero and one parts, so that an empty one sits between two filled ones.
    Seed("anm", "parts", run + BuildAnm({{part, second}, {}, {second}}));
}

void TextSeeds()
{
    const std::string ascii = {0, 0};
    Seed("font_text", "ascii", ascii + "SCORE 12345\nLAP 1/3");
    // The braces give the two bytes 2 and 0x13; parentheses would give two copies of 0x13. The
    // text mixes UTF-8 sequences of one, two, three and four bytes.
    Seed("font_text", "utf8", std::string{2, 0x13} + "\xE3\x83\xA9\xE3\x83\xB3\xE3\x82\xAD\xE3\x83\xB3\xE3\x82\xB0 \xC3\xA9\xF0\x9F\x8F\x8D");
    // Katakana, ASCII, a full-width space and kanji, so that one-byte and two-byte Shift-JIS codes
    // follow each other.
    Seed("font_text", "sjis", std::string{1, 0x21} + Unicode2Sjis(L"\u30e9\u30f3\u30ad\u30f3\u30b0 ABC\u3000\u6f22\u5b57"));
}

void SoundSeeds()
{
    stToneWav mono;
    mono.frames = 64;
    Seed("wav", "mono16", BuildToneWav(mono));
    // Copied from the mono fixture, so it keeps the 64 frames. The extra chunks before the format
    // and after the data mean that a reader has to walk the chunks instead of relying on fixed
    // offsets.
    stToneWav stereo = mono;
    stereo.channels = 2;
    stereo.bitsPerSample = 8;
    stereo.listBeforeFmt = true;
    stereo.chunkAfterData = true;
    Seed("wav", "stereo8_chunks", BuildToneWav(stereo));
    stToneWav wide = mono;
    wide.bitsPerSample = 24;
    wide.formatTag = 3;
    Seed("wav", "extended_format", BuildToneWav(wide));
}

void GridSeeds()
{
    stGridFixture ramp = RampGrid(0.0f, 0.0f, 500.0f, 300.0f, 0.0f, 40.0f);
    ramp.walls.push_back({0.0f, 300.0f, 500.0f, 300.0f});
    ramp.triangles[0].wallEdges = 5;
    // The top bit alone, a value that turns negative if it is ever held in a signed 32-bit
    // integer. The two lines need a ramp of at least two triangles.
    ramp.triangles[1].attribute = 0x80000000u;
    Seed("course_grid", "ramp", BuildGroundGrid(ramp));
    Seed("course_grid", "two_deck", BuildGroundGrid(TwoDeckGrid(0.0f, 0.0f, 300.0f, 300.0f, 0.0f, 60.0f)));
    Seed("course_grid", "wall_list", BuildWallList(UprightWall(0.0f, 0.0f, 200.0f, 50.0f, 0.0f, 40.0f)));
}

void LineSeeds()
{
    // The last line has no points, so the files also hold an empty line.
    const std::vector<tLineFileLine> lines = {
        CircleLine(0.0f, 0.0f, 500.0f, 12, 0.0f, 180.0f), StraightLine(-100.0f, 0.0f, 100.0f, 50.0f, 3, 90.0f), {}};
    // The target decodes each input both with and without speeds, so each of these two seeds also
    // meets the setting it was not written for.
    Seed("line_file", "speeds", BuildLineFile(lines, true));
    Seed("line_file", "plain", BuildLineFile(lines, false));
}

// The library's receiver gives a board 2 ms to answer. This clock lets each of its
// waits last a real millisecond, so that the board thread answers in time however
// busy the machine, while the library's timers still see the time they asked for.
class clPatientClock final : public clClockSource {
public:
    // Time stands still between waits: it moves on in sleepNs and nowhere else.
    double now() override { return m_now; }
    void sleepNs(int64_t nanoseconds) override
    {
        // A wait of 100,000 ns moves the clock by 0.0001 s but takes at least a real millisecond.
        // A 2 ms limit made of such waits therefore leaves the board 20 ms or more.
        m_now += static_cast<double>(nanoseconds) * 1e-9;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    double m_now = 1000.0;
};

// Runs the session against the simulated board and keeps every reply as it went on
// the wire: the input that makes the fuzz target's session go the same way.
void JvsSeeds()
{
    SimulatedJvsBoard board;
    std::mutex mutex;
    std::vector<tBytes> replies;
    // Records the escaped bytes and returns the same ones, so what is kept is what the board
    // sends. The lock is needed because replies are made on the board's thread.
    board.setReplyMutator([&](const std::vector<std::uint8_t>& frame) {
        const tBytes wire = SimulatedJvsBoard::escape(frame);
        const std::lock_guard<std::mutex> lock(mutex);
        replies.push_back(wire);
        return wire;
    });
    board.setCoin(0, 0, 5);
    board.setSwitchBytes(0, {0x80, 0x41, 0x02});
    clPatientClock clock;
    // Set ahead of j8JvioInit so that waits made during the opening already run on this clock.
    j8JvioSetClock(clock);
    char text[1024];
    // A failure here costs the JVS seeds alone: main goes on with the other targets and still
    // returns 0.
    if (j8JvioInit(board.portPath().c_str(), "R", text, sizeof(text)) < 0) {
        std::fprintf(stderr, "no JVS seeds: %s\n", text);
        return;
    }
    // Node 1 has to agree with the byte put ahead of the jvs_reply seed. That byte is 1 << 1 | 1 =
    // 3, from which the target takes node (3 >> 1) % 3 = 1 and, from the low bit, reconnection on.
    // With another node the recorded replies would answer different requests.
    nsJvsSession::Connect(1);
    for (int tick = 0; tick < 8; ++tick) {
        nsJvsSession::Tick(1, tick);
    }
    j8JvioEnd();
    // The patient clock is a local of this function, so the library is handed the monotonic clock
    // again once the session is over.
    j8JvioSetClock(MonotonicClock());
    std::string pieces;
    // The board still exists here, so its replies are read under the same lock the mutator takes.
    const std::lock_guard<std::mutex> lock(mutex);
    for (const tBytes& reply : replies) {
        // Each piece carries its length in a single byte, hence at most 255 at a time: a reply of
        // 300 bytes becomes pieces of 255 and 45. No piece spans two replies.
        for (std::size_t at = 0; at < reply.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, reply.size() - at);
            pieces.push_back(static_cast<char>(length));
            pieces.append(reply.begin() + static_cast<long>(at), reply.begin() + static_cast<long>(at + length));
        }
    }
    Seed("jvs_receive", "session", pieces);
    // Reconnection on, ticks to node 1.
    Seed("jvs_reply", "session", std::string(1, static_cast<char>(1 << 1 | 1)) + pieces);
}

}  // namespace

// Datagrams of one cabinet to its peers: a keep-alive, a menu record and a race record,
// the race record split over two datagrams, and one of another seat; then records with
// numbers no cabinet sends (a rider's engine driving at 3e38 m/s, a menu timer as large,
// a rival's lean of 2^31), which the battle state refuses.
void LinkSeeds()
{
    _battlemenudata menu;
    menu.setSeat(1);
    _battledata data;
    clearBATTLEdata(&data);
    data.setSeat(1);
    // The length is given explicitly so that a zero byte inside the keep-alive packet does not cut
    // it short.
    const std::string run =
        std::string(clNetwork::AlivePacket, sizeof(clNetwork::AlivePacket)) + SealedPacket(menu) + SealedPacket(data);
    std::string input;
    // Writes the layout the target reads: seat, length low byte first, then the bytes. A length of
    // 300 is stored as 0x2C, 0x01 and read back as 0x2C | 0x01 << 8. Two bytes hold the length, so
    // a datagram must stay below 65536 bytes.
    const auto datagram = [&input](int seat, const std::string& bytes) {
        input.push_back(static_cast<char>(seat));
        input.push_back(static_cast<char>(bytes.size() & 0xff));
        input.push_back(static_cast<char>(bytes.size() >> 8));
        input += bytes;
    };
    // Both parts carry seat 1, because the receiver is fed seat by seat and can join them only
    // within one seat's bytes.
    datagram(1, run.substr(0, 100));
    datagram(1, run.substr(100));
    datagram(2, SealedPacket(_battleserver{}) + std::string(1, '\xFC'));
    Seed("link_recive", "datagrams", input);

    // The lambda holds a reference to this string, so clearing it is enough to start a second
    // input.
    input.clear();
    // Just under the largest float, about 3.4e38, so it is still finite: a test for infinity or
    // NaN lets it through and a range limit has to catch it.
    const float huge = 3.0e38f;
    // The engine is kept encoded inside the record, so it is decoded, changed in one field and
    // encoded again, which leaves its other fields as the record had them.
    egData engine = nsBattlePlayer::DecodeEngine(data.player.engine);
    engine.driveSpeed = huge;
    nsBattlePlayer::EncodeEngine(engine, data.player.engine);
    _battlemenuserver menuServer;
    menuServer.setSeat(0);
    menuServer.timer = huge;
    _battlemaster master;
    clearBATTLEmaster(&master);
    // One more than the largest 32-bit int, 2147483647, so converting it to int would be undefined
    // behaviour.
    master.enemy[1].lean = 2147483648.0f;
    // Sealed after the changes, so that the packets arrive intact and it is their values that get
    // them refused.
    datagram(1, SealedPacket(data));
    datagram(0, SealedPacket(menuServer) + SealedPacket(master));
    Seed("link_recive", "out_of_range", input);
}

void RaceRecordSeeds()
{
    Seed("ghost_file", "sample", GhostPayload(SampleGhost(30, 4)));
    stGhostFixture counted = SampleGhost(5, 2);
    // Raises the count without adding keys, so the file claims more of them than it holds.
    counted.count = 9;
    Seed("ghost_file", "overcounted", GhostPayload(counted));
    // One record for each file the manager reads. After the ordinary first one come short names, a
    // name of 64 characters, a record cut to 60 bytes, a negative number, and a start 647 short of
    // the largest int, where adding a longer span would overflow.
    Seed("play_demo", "five_records",
         Joined({PlayDemoRecord({0, 0, 120, 1800, "gh_playdemo_sy.bin"}), PlayDemoRecord({1, 1, 0, 0, "b"}),
                 PlayDemoRecord({0, 2, 5, 0, std::string(64, 'n')}), PlayDemoRecord({0, 9, -4, 0, "d"}).substr(0, 60),
                 PlayDemoRecord({1, 2, 2147483000, 0, "e"})}));
}

void RankingSeeds()
{
    stRankingFixture record;
    // Full-width A, B and C, padded with ideographic spaces to five characters; the target reads
    // the character at index 4, the last of them.
    record.name = {0xFF21, 0xFF22, 0xFF23, 0x3000, 0x3000};
    record.bike = 1;
    record.transmission = 1;
    record.id = 3;
    record.course = 2;
    record.time = 83456;
    record.burningDash = 5;
    record.win = 999;
    const std::string base = "DATE = \"061012002024\"\nVERSION = 102\n";
    Seed("ranking", "records", Joined({RankingBytesTA(record), RankingBytesBT(record), base,
                                       RankingSheetText(DefaultRankingSheet(false))}));
    // The byte is changed after the record was built, so its sum no longer fits. The other parts
    // are a battle record cut to 9 bytes, a base file with another version and no date, and a
    // sheet cut to 900 characters.
    Seed("ranking", "damaged", Joined({ChangeRankingByte(RankingBytesTA(record), 9), RankingBytesBT(record).substr(0, 9),
                                       "VERSION = 101", RankingSheetText(DefaultRankingSheet(true)).substr(0, 900)}));
}

// A bike of positions and directions, eye keys, field-of-view keys and a camera data file,
// whole and cut inside the sections.
void FrameKeySeeds()
{
    const std::string bike = FrameBikeBytes(StraightKeys(0, 40, {0, 5, 0, 5}, 2, 1), StraightKeys(0, 40, {}, 0, 3));
    const std::string eye = FrameSectionBytes(StraightKeys(0, 200, {0, 0, 10, -30}, 1, 0));
    const std::string projection = FrameSectionBytes(std::vector<stFrameProj>{{0, 40.0f}, {100, 60.0f}, {200, 50.0f}});
    clByteWriter camera;
    for (float value : {50.0f, 0.0f, 0.0f}) {
        camera.write(value);
    }
    // The order is fixed by the target, which writes the parts to its bike, eye, projection and
    // camera paths in turn.
    Seed("frame_keys", "whole", Joined({bike, eye, projection, camera.bytes()}));
    // The camera file is three floats, 12 bytes, so a cut at 6 falls in the middle of the second
    // one.
    Seed("frame_keys", "cut",
         Joined({bike.substr(0, bike.size() - 9), eye.substr(0, 30), projection.substr(0, 10),
                 camera.bytes().substr(0, 6)}));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // Has to come before the calls below, which write under this folder; they do not depend on
    // each other's order.
    l_root = argv[1];
    SaveSeeds();
    ConfigSeeds();
    SheetSeeds();
    TextureSeeds();
    ModelSeeds();
    AnimationSeeds();
    TextSeeds();
    SoundSeeds();
    GridSeeds();
    LineSeeds();
    JvsSeeds();
    LinkSeeds();
    RaceRecordSeeds();
    RankingSeeds();
    FrameKeySeeds();
    return 0;
}
