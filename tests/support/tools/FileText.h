#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The whole contents of a file, bytes as they are; empty when it cannot be read.
inline std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
