/*
 * Runs a stream's script in an owned state or borrows the caller's, then copies one global per
 * chained call.
 */
#include "common/lua/clLuaReader.h"

#include "common/lua/clLuaObject.h"

clLuaReader::clLuaReader(std::istream& stream) : m_owned(std::make_unique<clLuaObject>()), m_lua(m_owned.get())
{
    std::string text;
    char c = 0;
    while (stream.get(c) && c != '\0') {
        text.push_back(c);
    }
    // Reaching the end also sets the fail bit, which would block the caller's later reads.
    if (stream.eof()) {
        stream.clear();
    }
    m_lua->string(text.c_str());
}

clLuaReader::clLuaReader(clLuaObject* lua) : m_lua(lua) {}

clLuaReader::~clLuaReader() = default;

clLuaReader& clLuaReader::operator()(float& out, const std::string& key)
{
    // Without an object, `out` and the error flag stay untouched.
    if (m_lua == nullptr) {
        return *this;
    }
    double value = 0.0;
    if (m_lua->getNumber(key.c_str(), value)) {
        // Negatives wrap: -1 becomes 4294967295, stored as 4294967296.0f.
        out = static_cast<float>(static_cast<uint32_t>(LuaNumberToInteger(value)));
    } else {
        out = 0.0f;
        m_error = 1;
    }
    return *this;
}
