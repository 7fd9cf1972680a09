/*
 * Writes a list of hardware addresses derived from the configured one, one per line.
 */
#include "tests/support/network/ArpingWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "common/lua/clConfig.h"

void WriteArping(const std::string& path, int foreign)
{
    const uint8_t(&own)[6] = clConfig::getMacAddress().m_address;
    std::ofstream file(path, std::ios::trunc);
    for (int line = 0; line <= foreign; ++line) {
        uint8_t mac[6];
        std::copy(std::begin(own), std::end(own), mac);
        mac[5] = static_cast<uint8_t>(mac[5] ^ line);
        char text[32];
        std::snprintf(text, sizeof(text), "%02x:%02x:%02x:%02x:%02x:%02x\n", mac[0], mac[1], mac[2], mac[3], mac[4],
                      mac[5]);
        file << text;
    }
}
