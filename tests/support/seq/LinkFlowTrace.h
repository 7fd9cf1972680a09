#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

class clBattle;

// What one linked cabinet of the game flow shows of its link, frame by frame: a line each
// time its child, scene, entry or the seats it hears change, with the server's frame
// counter and the count of server records heard so far. The lines go to a file as they
// come, so that a test whose cabinets run in processes of their own (and may be killed)
// can print the last lines of each when it fails.
class LinkFlowTrace {
public:
    explicit LinkFlowTrace(const std::filesystem::path& file);
    ~LinkFlowTrace();
    LinkFlowTrace(const LinkFlowTrace&) = delete;
    LinkFlowTrace& operator=(const LinkFlowTrace&) = delete;

    // Notes this frame's state after the battle state's update; writes a line when it
    // differs from the last one written (the server's counter aside).
    void frame(int frame, const std::string& child, const clBattle& battle);
    // A line of the cabinet's own (a decision it reports).
    void note(const std::string& text);

    // The last `lines` lines of a trace file, each prefixed with `label`; empty when
    // there is no file.
    static std::string tail(const std::filesystem::path& file, const std::string& label, int lines);

private:
    std::FILE* m_file = nullptr;
    std::string m_last;
    int m_heard = 0;
};
