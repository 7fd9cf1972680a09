// The library's texts: board reports, monitor lines and diagnostic dumps. Every text
// is written into the caller's buffer piece by piece and never past its size.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/jvs/j8jvioInternal.h"

// The wording after "Ver" has a fixed layout: j8JvioGetIoMonitor finds "Ver" and picks one digit,
// skips the point and takes two more by position. A version such as 1.10 fits, a two-digit major
// number would not.
const char version_info[] = "j8jvio JVS I/O library Ver1.05";

namespace {

// Appends formatted pieces while the running length stays below the size; the length
// counts every piece written, so a cut text reports more than the size.
class clTextWriter {
public:
    clTextWriter(char* buffer, int size) : m_buffer(buffer), m_size(size)
    {
        // Terminates the text up front, so a report that adds nothing still leaves an empty string
        // behind.
        if (m_buffer != nullptr && m_size > 0) {
            m_buffer[0] = '\0';
        }
    }

    __attribute__((format(printf, 2, 3))) void add(const char* format, ...)
    {
        // A null buffer or a full one turns the call into a no-op, so the report functions can
        // keep adding without checking for room themselves.
        if (m_buffer == nullptr || m_used >= m_size) {
            return;
        }
        va_list args;
        va_start(args, format);
        // vsnprintf returns the length the piece needed, not what fitted. With size 10 and 8 used,
        // a piece of 5 stores one character and the zero, m_used becomes 13, and later pieces are
        // dropped. It also keeps the size passed here above zero.
        m_used += std::vsnprintf(m_buffer + m_used, static_cast<size_t>(m_size - m_used), format, args);
        va_end(args);
    }

    // Bytes as "%02X " with a line end after every 16th and at the end.
    void addBytes(const uint8_t* bytes, int count)
    {
        for (int i = 0; i < count; ++i) {
            add("%02X ", bytes[i]);
            // 20 bytes give a line of 16 and a line of 4; 16 bytes give one line without an extra
            // break, because the closing test below skips exact multiples. A count of 0 gives one
            // blank line.
            if (i % 16 == 15) {
                add("\n");
            }
        }
        if (count % 16 != 0 || count == 0) {
            add("\n");
        }
    }

    int length() const { return m_used; }

private:
    // Borrowed from the caller, who must keep it alive as long as the writer.
    char* m_buffer;
    int m_size;
    // Doubles as the write position and the returned length; once it reaches m_size the text is
    // closed.
    int m_used = 0;
};

// Terminal colour sequences. DumpFrame writes them when j8jvio_info.color is set; they count
// towards the text's length like other characters.
const char* const GREEN = "\x1b[32m";
const char* const CYAN = "\x1b[36m";
const char* const RED = "\x1b[31m";
const char* const MAGENTA = "\x1b[35m";
const char* const RESET = "\x1b[0m";

void ReportMaster(clTextWriter& w)
{
    // Slot 0 of the node table belongs to the master; the boards use the slots from 1 on.
    const j8jvio_node_data& m = j8jvio_data[0];
    w.add("Master\n");
    w.add(" flag=%d, status=%d, ct=%d\n", m.flag, m.status, m.ct);
    // The precision stops reading after 101 characters even when no zero has been met.
    w.add(" id=\"%.101s\"\n", m.id);
    if (j8jvio_info.node_n == 0) {
        w.add("I/O PCB is not connected.\n");
    }
}

void ReportFunctions(clTextWriter& w, const j8jvio_function& f)
{
    w.add(" function:\n");
    w.add("   player=%d, button=%d, coin=%d, rotary=%d, key=%d\n", f.player, f.button, f.coin, f.rotary, f.key);
    w.add("   analogue in: channel=%d, bit=%d\n", f.analogue_channel, f.analogue_bit);
    w.add("   screen posion: channed=%d, xbit=%d, ybit=%d\n", f.screen_channel, f.screen_xbit, f.screen_ybit);
    w.add("   card=%d, hopper=%d, backup=%d\n", f.card, f.hopper, f.backup);
    w.add("   g out=%d, analogue out=%d, general sw=%d\n", f.g_out, f.analogue_out, f.general_sw);
    w.add("   character out: code=%x, x=%d, y=%d\n", f.character_code, f.character_x, f.character_y);
    w.add("   unique: tavex=%d, sys=%d, pl=%d, led=%d, memory card=%d\n", f.tavex, f.sys, f.pl, f.led, f.memory_card);
}

void ReportPck(clTextWriter& w, const j8jvio_pck& p)
{
    w.add(" pck:\n");
    w.add("   player=%d, button=%d, coin=%d, rotary=%d, key=%d\n", p.player, p.button, p.coin, p.rotary, p.key);
    w.add("   analogue in=%d, screen position=%d\n", p.analogue_in, p.screen_position);
    w.add("   hopper=%d, character out=%d\n", p.hopper, p.character_out);
    w.add("   g out=%d, analogue out=%d, general sw=%d\n", p.g_out, p.analogue_out, p.general_sw);
    w.add("   unique: sys=%d\n", p.sys);
}

// The headings carry no line end, so the first channel's line continues them. Channels print from
// 1 while the arrays count from 0; counts and status are in hexadecimal, mode and retry in
// decimal.
void ReportCounters(clTextWriter& w, const j8jvio_node_data& r)
{
    w.add("coin ");
    for (int i = 0; i < 4; ++i) {
        const j8jvio_coin& c = r.coin[i];
        w.add(" channel %d: coin=%x, inc=%x, dec=%x, status=%x, sinfo=%x, mode=%d, retry=%d, cid=%x\n", i + 1,
              c.coin, c.inc, c.dec, c.status, c.sinfo, c.mode, c.retry, c.cid);
    }
    w.add("service ");
    for (int i = 0; i < 4; ++i) {
        const j8jvio_service& s = r.service[i];
        w.add(" channel %d: service=%x, inc=%x, dec=%x, timer=%x, mode=%d\n", i + 1, s.service, s.inc, s.dec,
              s.timer, s.mode);
    }
}

void ReportHoppers(clTextWriter& w, const j8jvio_node_data& r)
{
    w.add("hopper ");
    for (int i = 0; i < 8; ++i) {
        const j8jvio_hopper& h = r.hopper[i];
        w.add(" channel %d: hopper=%x, inc=%x, dec=%x, status=%x, mode=%d, retry=%d, cid=%x\n", i + 1, h.hopper,
              h.inc, h.dec, h.status, h.mode, h.retry, h.cid);
    }
}

void AddWords(clTextWriter& w, const char* heading, const uint16_t* words, int count)
{
    // The heading goes through "%s" so that a percent sign in it could not be taken as a format.
    w.add("%s", heading);
    for (int i = 0; i < count; ++i) {
        w.add("%04X ", words[i]);
    }
    w.add("\n");
}

void ReportInputs(clTextWriter& w, const j8jvio_node_data& r)
{
    w.add("testsw=%02X, dipsw=%02X, key=%02X\n", r.testsw, r.dipsw, r.key);
    for (int p = 0; p < 4; ++p) {
        w.add("sw%dp ", p + 1);
        // The numbered heading is already written, hence the empty one here; AddWords adds the
        // four words and the line end.
        AddWords(w, "", r.sw[p], 4);
    }
    AddWords(w, "analogue in ", r.analogue_in, 16);
    w.add("rotary encoder ");
    for (int16_t value : r.rotary) {
        // The cast keeps a negative count at four digits: -1 prints FFFF, where plain sign
        // extension to int would print FFFFFFFF.
        w.add("%04X ", static_cast<uint16_t>(value));
    }
    w.add("\n");
    w.add("screen position\n");
    w.add(" %d X=%04X Y=%04X\n", 1, r.screen_x1, r.screen_y1);
    w.add(" %d X=%04X Y=%04X\n", 2, r.screen_x2, r.screen_y2);
    AddWords(w, "gsw ", r.gsw, 8);
}

void ReportOutputs(clTextWriter& w, const j8jvio_node_data& r)
{
    w.add("gout ");
    for (uint8_t byte : r.gout) {
        w.add("%02X ", byte);
    }
    w.add("\n");
    AddWords(w, "adout ", r.adout, 8);
    w.add("led ");
    w.add("master_id_get=%x\n", static_cast<unsigned>(r.master_id_get));
}

// Writes the packed frame first and the raw line bytes after it, so both can be compared in one
// dump. headColor covers the heading and the frame, bytesColor the raw bytes.
void DumpFrame(clTextWriter& w, const char* heading, const char* headColor, const char* bytesColor,
               const uint8_t* frame, const uint8_t* raw, int rawCount)
{
    const bool color = j8jvio_info.color != 0;
    if (color) {
        w.add("%s", headColor);
    }
    w.add("%s\n", heading);
    // The length byte counts what follows it, including the sum. With the two bytes ahead of it
    // and itself that makes 3 more: a length of 5 dumps 8 bytes. The cap keeps a corrupt length
    // from running past the buffer.
    int frameLength = frame[2] + 3;
    if (frameLength > J8JVIO_BUFFER_SIZE) {
        frameLength = J8JVIO_BUFFER_SIZE;
    }
    w.addBytes(frame, frameLength);
    if (color) {
        w.add("%s", bytesColor);
    }
    // addBytes would treat a negative count as "no bytes, not a multiple of 16"; it is brought to
    // 0 here and capped at the raw buffer's size below.
    if (rawCount < 0) {
        rawCount = 0;
    }
    w.addBytes(raw, rawCount < J8JVIO_ESCAPED_SIZE ? rawCount : J8JVIO_ESCAPED_SIZE);
    // Restores the terminal's colours so that text printed afterwards is not tinted.
    if (color) {
        w.add("%s", RESET);
    }
}

// A frame's data within the buffer: `begin` behind the length byte, `end` at the sum.
struct stFrameView {
    const uint8_t* bytes;
    int begin;
    int end;
};

stFrameView ViewOf(const uint8_t* frame)
{
    // Index of the sum byte: a length of 5 puts the data at 3 to 6 and the sum at 7. A length of 0
    // gives an end of 2, below begin, so loops over the data do not start.
    int end = 2 + frame[2];
    if (end > J8JVIO_BUFFER_SIZE - 1) {
        end = J8JVIO_BUFFER_SIZE - 1;
    }
    return {frame, 3, end};
}

// Judges the reply frame as a whole before its answers are read. On failure `why` points to the
// line to print for the request's commands; on success it is left untouched, so callers must look
// at the result first.
bool GoodReply(const uint8_t* reply, const char*& why)
{
    if (reply[0] != J8JVIO_SYNC || reply[2] == 0) {
        why = "  Rx ?\n";
        return false;
    }
    // Replies are addressed to the master, node 0; another number here is reported as a node
    // error.
    if (reply[1] != 0) {
        why = "  Rx Node Err\n";
        return false;
    }
    // The sum covers the node, the length and the data, modulo 256, without the sync byte. For
    // node 00, length 03, status 01 and report 01 it is 05, expected at index 5.
    uint8_t sum = 0;
    const int sumIndex = reply[2] + 2;
    for (int i = 1; i < sumIndex; ++i) {
        sum = static_cast<uint8_t>(sum + reply[i]);
    }
    if (sumIndex >= J8JVIO_BUFFER_SIZE || sum != reply[sumIndex]) {
        why = "  Rx ?\n";
        return false;
    }
    // Tested after the sum, so a status error is reported for a frame that arrived intact.
    if (reply[3] != 1) {
        why = "  Rx Status Err\n";
        return false;
    }
    return true;
}

// The decoder of one request command: its name, its argument count and the size of
// its answer behind the report byte (-1: a text up to a zero, -2: function entries).
struct stCommandInfo {
    int arguments;
    // Besides the two text forms, -3 marks a command that gets no answer at all, not even a report
    // byte. 0 means the report byte stands alone.
    int answer;
};

// Reads one command at `at`; false when the text must end there.
bool DescribeCommand(clTextWriter& w, const stFrameView& req, int& at, stCommandInfo& info)
{
    const uint8_t* b = req.bytes;
    const uint8_t code = b[at];
    // Arguments beyond the request's data read as 0, so a truncated command is described with
    // zeros and the sum byte is not mistaken for an argument.
    auto arg = [&](int i) { return at + i < req.end ? b[at + i] : 0; };
    info = {0, 0};
    switch (code) {
    // The -3 keeps the reply position where it is, and suppresses the error line when the reply is
    // bad.
    case 0xF0: w.add(" Reset\n"); info = {1, -3}; break;
    case 0xF1: w.add(" Set Address %02X\n", arg(1)); info = {1, 0}; break;
    // Returning false ends the walk in j8JvioAnalyzePacket; bytes behind this command are not
    // decoded.
    case 0xF2: w.add(" Change Communication ->\n"); return false;
    case 0x10: w.add(" Get I/O ID\n"); info = {0, -1}; break;
    case 0x11: w.add(" Command Revision\n"); info = {0, 1}; break;
    case 0x12: w.add(" JV Revision\n"); info = {0, 1}; break;
    case 0x13: w.add(" Communication Version\n"); info = {0, 1}; break;
    case 0x14: w.add(" Function\n"); info = {0, -2}; break;
    case 0x15: {
        w.add(" Main ID\n");
        // Counts the text and its closing zero as arguments. For "AB" and a zero the length
        // becomes 3, so the step at the end lands behind the zero. Without a zero it stops at the
        // end of the data.
        int length = 1;
        while (at + length < req.end && b[at + length] != 0) {
            length += 1;
        }
        info = {length, 0};
        break;
    }
    // One byte comes ahead of the players' switch bytes: 2 players with 2 bytes give 1 + 4 = 5.
    case 0x20: w.add(" Sw %dplayer, %dbyte\n", arg(1), arg(2)); info = {2, 1 + arg(1) * arg(2)}; break;
    // Two bytes per channel, so 2 channels answer with 4 bytes; the analogue and rotary commands
    // below count alike.
    case 0x21: w.add(" Coin %dchannel\n", arg(1)); info = {1, 2 * arg(1)}; break;
    case 0x22: w.add(" Analog %dchannel\n", arg(1)); info = {1, 2 * arg(1)}; break;
    case 0x23: w.add(" Rotary %dchannel\n", arg(1)); info = {1, 2 * arg(1)}; break;
    case 0x24: w.add(" Keycode\n"); info = {0, 1}; break;
    case 0x25: w.add(" Screen Position %d\n", arg(1)); info = {1, 4}; break;
    case 0x26: w.add(" General Sw %dbyte\n", arg(1)); info = {1, arg(1)}; break;
    case 0x2E: w.add(" Hopper %dchannel\n", arg(1)); info = {1, 4}; break;
    // The amount is sent high byte first: 01 2C reads as 300. The other counter changes use the
    // same order.
    case 0x30: w.add(" Dec Coin %dchannel %d\n", arg(1), arg(2) << 8 | arg(3)); info = {3, 0}; break;
    case 0x31: w.add(" Inc Hopper %dchannel %d\n", arg(1), arg(2) << 8 | arg(3)); info = {3, 0}; break;
    case 0x32: w.add(" Gout %dbyte\n", arg(1)); info = {1 + arg(1), 0}; break;
    case 0x33: w.add(" Analog Out %dchannel\n", arg(1)); info = {1 + 2 * arg(1), 0}; break;
    case 0x34: w.add(" Character %dbyte\n", arg(1)); info = {1 + arg(1), 0}; break;
    case 0x35: w.add(" Inc Coin %dchannel %d\n", arg(1), arg(2) << 8 | arg(3)); info = {3, 0}; break;
    case 0x36: w.add(" Dec Hopper %dchannel %d\n", arg(1), arg(2) << 8 | arg(3)); info = {3, 0}; break;
    case 0x70:
        // The first argument selects the variant: 18 takes five argument bytes including itself,
        // other values are read as the one-byte form.
        if (arg(1) == 0x18) {
            w.add(" Unique PL\n");
            info = {5, 1};
        } else {
            w.add(" Unique Dipsw\n");
            info = {1, 1};
        }
        break;
    // The argument count of an unknown code is unknown too, so the start of the next command
    // cannot be found and the walk ends.
    default: w.add("  Undefined\n"); return false;
    }
    // Steps over the code byte and its arguments, to the next command. A wrong argument count in
    // the table above would make the following bytes decode as commands.
    at += 1 + info.arguments;
    return true;
}

// Reads the answer at `at` and moves it to the next command's report byte, which keeps the reply
// in step with the request. It depends on the `info` that DescribeCommand filled for the same
// command.
void DescribeAnswer(clTextWriter& w, const stFrameView& rep, int& at, const stCommandInfo& info)
{
    if (info.answer == -3) {
        return;
    }
    if (at >= rep.end) {
        w.add("  Rx ?\n");
        return;
    }
    const uint8_t report = rep.bytes[at++];
    // Data follows a report of 1; for other reports `at` stays just behind the report byte, where
    // the next answer starts.
    if (report != 1) {
        w.add("  %s\n", report == 2 ? "Parameter Err 2" : report == 3 ? "Parameter Err 3" : "Busy");
        return;
    }
    w.add("  OK\n");
    int count = info.answer;
    if (count == -1) {
        // The precision limits the text to the bytes left, so a missing zero does not print the
        // sum or what lies behind it. The loop then skips the text, and the step after it the
        // zero.
        w.add("  %.*s\n", rep.end - at, reinterpret_cast<const char*>(rep.bytes + at));
        while (at < rep.end && rep.bytes[at] != 0) {
            at += 1;
        }
        at += 1;
        return;
    }
    // Function entries are 4 bytes long and a zero byte closes the list. Two entries and the zero
    // make a count of 9; an incomplete last entry is not counted as one.
    if (count == -2) {
        count = 0;
        while (at + count + 4 <= rep.end && rep.bytes[at + count] != 0) {
            count += 4;
        }
        count += 1;
    }
    // Trims the answer to the data present, for a reply shorter than the request implies.
    if (count > rep.end - at) {
        count = rep.end - at;
    }
    // Without this test an answer that is a bare report byte would get a blank line from addBytes.
    if (count > 0) {
        w.add("  ");
        w.addBytes(rep.bytes + at, count);
        at += count;
    }
}

}  // namespace

extern "C" {

// `kind` is a letter choosing the section for a board. The return value is the text's length as
// the writer counts it, so a result of `size` or more means the text was cut.
int j8JvioReport(char* buffer, int size, int n, int kind)
{
    // Rejected before the writer exists, so the buffer keeps its old content; an unknown kind
    // further down also returns 0, but with the text emptied.
    if (size <= 0 || n < 0 || n >= J8JVIO_NODE_MAX) {
        return 0;
    }
    clTextWriter w(buffer, size);
    // The master has a single report, so `kind` is ignored for it.
    if (n == 0) {
        ReportMaster(w);
        return w.length();
    }
    const j8jvio_node_data& r = j8jvio_data[n];
    switch (kind) {
    case 'V':
        w.add("I/O PCB %d\n", n);
        w.add(" flag=%d, status=%d, ct=%d\n", r.flag, r.status, r.ct);
        w.add(" revision: command=%x, jv=%x, comm=%x\n", r.revision.command, r.revision.jv, r.revision.comm);
        w.add(" id=\"%.101s\"\n", r.id);
        break;
    case 'F': ReportFunctions(w, r.function); break;
    case 'P': ReportPck(w, r.pck); break;
    case 'C': ReportCounters(w, r); break;
    case 'H': ReportHoppers(w, r); break;
    case 'I': ReportInputs(w, r); break;
    case 'O': ReportOutputs(w, r); break;
    default: return 0;
    }
    return w.length();
}

// Builds one display line and returns `out` itself, so the call can stand as a print argument.
// Kind 0 gives the link state, 1 the id, and other values a board's function summary.
char* j8JvioGetIoMonitor(int n, int kind, char* out, int size)
{
    if (out == nullptr || size <= 0) {
        return out;
    }
    // Emptied first, because an invalid node and a board not yet ready return without writing.
    out[0] = '\0';
    if (n < 0 || n >= J8JVIO_NODE_MAX) {
        return out;
    }
    const auto room = static_cast<size_t>(size);
    const j8jvio_node_data& r = j8jvio_data[n];
    if (n == 0) {
        if (kind != 0) {
            std::snprintf(out, room, " %.101s", r.id);
            return out;
        }
        // For "Ver1.05" the indices 3, 5 and 6 pick 1, 0 and 5, giving "Master (1.05)". Both forms
        // take the same arguments in the same order.
        const char* v = std::strstr(version_info, "Ver");
        const char* form = r.status != 0 ? "Master (%c.%c%c):  %d" : "Master (%c.%c%c):  Reset %d";
        std::snprintf(out, room, form, v[3], v[5], v[6], r.ct);
        return out;
    }
    // States are tested from the lowest up: 0 nothing, 1 address, and beyond that `ct` decides. A
    // count of 63 still reads as a working link, 64 as a link error.
    if (kind == 0) {
        if (r.status == 0) {
            std::snprintf(out, room, "I/O PCB %d:  Nothing", n);
        } else if (r.status == 1) {
            std::snprintf(out, room, "I/O PCB %d:  Address", n);
        } else if (r.ct > 63) {
            std::snprintf(out, room, "I/O PCB %d:  Link Error %d", n, r.ct);
        } else {
            std::snprintf(out, room, "I/O Board %d:  Link OK", n);
        }
        return out;
    }
    // Below status 2 the id and function lines stay empty, in step with the states shown for kind
    // 0.
    if (r.status < 2) {
        return out;
    }
    if (kind == 1) {
        std::snprintf(out, room, " %.101s", r.id);
        return out;
    }
    const j8jvio_function& f = r.function;
    std::snprintf(out, room, " %dP-%dSw,%dCoin,%dAdin,%dGout,%dAdout,%dSpi", f.player, f.button, f.coin,
                  f.analogue_channel, f.g_out, f.analogue_out, f.screen_channel);
    return out;
}

// Prints the current and the kept terminal settings as raw flags, then the platform's values for
// the flag names, so the hexadecimal words can be decoded without its headers.
int j8JvioComReport(char* buffer, int size)
{
    if (size <= 0) {
        return 0;
    }
    clTextWriter w(buffer, size);
    const j8jvio_state& s = j8jvio_info;
    w.add("term c_iflag=%x, c_oflag=%x, c_cflag=%x, c_lflag=%x\n", s.term.c_iflag, s.term.c_oflag, s.term.c_cflag,
          s.term.c_lflag);
    w.add("term keep c_iflag=%x, c_oflag=%x, c_cflag=%x, c_lflag=%x\n", s.term_keep.c_iflag, s.term_keep.c_oflag,
          s.term_keep.c_cflag, s.term_keep.c_lflag);
    w.add(" c_i IGNBRK=%x, BRKINT=%x, IGNPAR=%x, PARMRK=%x, INPCK=%x, ISTRIP=%x, INLCR=%x, IGNCR=%x, ICRNL=%x, "
          "IXON=%x, IXOFF=%x\n",
          IGNBRK, BRKINT, IGNPAR, PARMRK, INPCK, ISTRIP, INLCR, IGNCR, ICRNL, IXON, IXOFF);
    w.add(" c_o OPOST=%x, ONLCR=%x, OCRNL=%x\n", OPOST, ONLCR, OCRNL);
    w.add(" c_c CS5,6,7,8=%x,%x,%x,%x, CSTOPB=%x, CREAD=%x, PARENB=%x, PARODD=%x, HUPCL=%x, CLOCAL=%x\n", CS5, CS6,
          CS7, CS8, CSTOPB, CREAD, PARENB, PARODD, HUPCL, CLOCAL);
    w.add(" c_l ISIG=%x, ICANON=%x, ECHO=%x, ECHOE=%x, ECHOK=%x, ECHONL=%x, NOFLSH=%x, TOSTOP=%x, IEXTEN=%x\n", ISIG,
          ICANON, ECHO, ECHOE, ECHOK, ECHONL, NOFLSH, TOSTOP, IEXTEN);
    w.add("in speed=%x, out speed=%x\n", s.in_speed, s.out_speed);
    w.add("in speed keep=%x, out speed keep=%x\n", s.in_speed_keep, s.out_speed_keep);
    // The speeds above are the platform's speed codes, not baud rates; these two give the values
    // to compare them with.
    w.add(" B9600=%X, B115200=%X\n", B9600, B115200);
    return w.length();
}

// A snapshot of the library's running state: node and channel position, receive progress and
// buffer indices. It reads the shared state without changing it.
int j8JvioJvioInfoReport(char* buffer, int size)
{
    if (size <= 0) {
        return 0;
    }
    clTextWriter w(buffer, size);
    const j8jvio_state& s = j8jvio_info;
    w.add("node_n=%d, node_ix=%d, ack_time=%d, trx_node=%d, trx_channel=%d\n", s.node_n, s.node_ix, s.ack_time,
          s.trx_node, s.trx_channel);
    w.add("receive_ct=%d, rx_packet_ct=%d, rx_step=%d, rx_byte=%d, rx_code=%02X\n", s.receive_ct, s.rx_packet_ct,
          s.rx_step, s.rx_byte, s.rx_code);
    w.add("tx_ix=%d, txed_ix=%d, rx_ix=%d, rxed_ix=%d\n", s.tx_ix, s.txed_ix, s.rx_ix, s.rxed_ix);
    w.add("con_mode=%d\n", s.con_mode);
    return w.length();
}

int j8JvioTxReport(char* buffer, int size)
{
    if (size <= 0) {
        return 0;
    }
    clTextWriter w(buffer, size);
    // txed_ix serves as the count of raw bytes, so the second block shows what has been collected
    // in `txed` so far.
    DumpFrame(w, "txbuf", GREEN, RED, j8jvio_info.txbuf, j8jvio_info.txed, j8jvio_info.txed_ix);
    return w.length();
}

int j8JvioRxReport(char* buffer, int size)
{
    if (size <= 0) {
        return 0;
    }
    clTextWriter w(buffer, size);
    // As for sending, with rxed_ix as the raw count and other colours to tell the directions
    // apart.
    DumpFrame(w, "rxbuf", CYAN, MAGENTA, j8jvio_info.rxbuf, j8jvio_info.rxed, j8jvio_info.rxed_ix);
    return w.length();
}

// Lists a request's commands, each followed by its answer. Request and reply are walked together,
// since answers carry no command code and can be matched by order and size alone.
int j8JvioAnalyzePacket(const uint8_t* request, const uint8_t* reply, char* buffer, int size)
{
    if (size <= 0) {
        return 0;
    }
    clTextWriter w(buffer, size);
    if (request[0] != J8JVIO_SYNC) {
        w.add("?\n");
        return w.length();
    }
    const uint8_t node = request[1];
    // Accepted are the board addresses 1 to 31 and 255, the broadcast address.
    if (node == 0 || (node >= 32 && node <= 254)) {
        w.add("Node Err\n");
        return w.length();
    }
    w.add("-> %02X\n", node);
    const stFrameView req = ViewOf(request);
    const char* why = nullptr;
    const bool good = GoodReply(reply, why);
    const stFrameView rep = ViewOf(reply);
    // Answers start behind sync, node, length and status.
    int replyAt = 4;
    int at = req.begin;
    // Example: a switch command 20 02 02 takes 3 request bytes and, if accepted, 1 report and 5
    // data bytes, so the next command's report is read at index 10.
    while (at < req.end) {
        stCommandInfo info{};
        if (!DescribeCommand(w, req, at, info)) {
            break;
        }
        // With a bad reply the request is still listed in full, and the same reason is repeated
        // under each command that expects an answer.
        if (!good) {
            if (info.answer != -3) {
                w.add("%s", why);
            }
            continue;
        }
        DescribeAnswer(w, rep, replyAt, info);
    }
    return w.length();
}

}  // extern "C"
