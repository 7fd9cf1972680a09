#pragma once

#include <istream>
#include <memory>
#include <string>

class clLuaObject;

// Reads keyed whole numbers (time limits in seconds) from the globals of a Lua state:
// reader(value, "key")(other, "key2").
class clLuaReader {
public:
    // Reads the stream up to a character of value 0 or its end and runs it in a state
    // of its own, which the reader closes when destroyed.
    explicit clLuaReader(std::istream& stream);
    // Reads through the caller's object, which stays the caller's.
    explicit clLuaReader(clLuaObject* lua);
    ~clLuaReader();
    clLuaReader(const clLuaReader&) = delete;
    clLuaReader& operator=(const clLuaReader&) = delete;

    // A number (or numeric string) is truncated toward zero and its low 32 bits, taken
    // as unsigned, stored as float: 12.7 gives 12. Anything else stores 0 and sets the
    // error flag.
    clLuaReader& operator()(float& out, const std::string& key);

    int getError() const { return m_error; }

private:
    int m_error = 0;
    std::unique_ptr<clLuaObject> m_owned;  // the state of its own, when the reader made one
    clLuaObject* m_lua = nullptr;
};
