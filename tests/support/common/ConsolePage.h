#pragma once

#include <string>

#include "common/draw/clConsole.h"

// The developers' console made and turned to one page for as long as this lives, then
// gone again with the page that was selected before.
class ConsolePage {
public:
    explicit ConsolePage(int page) : m_previous(clConsole::target)
    {
        clConsole::Init();
        clConsole::SetTarget(page);
    }
    ~ConsolePage()
    {
        clConsole::Quit();
        clConsole::SetTarget(m_previous);
    }
    ConsolePage(const ConsolePage&) = delete;
    ConsolePage& operator=(const ConsolePage&) = delete;

    // The text of a row from a column on.
    static std::string line(int row, int column) { return clConsole::GetLine(row) + column; }

private:
    int m_previous;
};
