#pragma once

#include <string>
#include <vector>

// The names of the flow's children in the order the program's output reports their
// creation ("[Create Thread : name]" lines).
std::vector<std::string> CreatedChildren(const std::string& output);
