#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A player's name as the name entry makes it and the work space and the rankings keep
// it: five character codes and a flag. The flag marks a name that the game filled in
// itself (the blank name of a new play); a name the player entered has it clear. The
// rankings store the low 16 bits of each character.
class clEntryName {
public:
    static constexpr int LENGTH = 5;
    // The ideographic space, the blank character of the name entry.
    static constexpr uint32_t BLANK_CHAR = 0x3000;
    using tChars = std::array<uint32_t, LENGTH>;

    // No characters (all zero) and the flag clear.
    clEntryName() = default;
    clEntryName(bool set, const tChars& chars) : m_set(set), m_chars(chars) {}
    // The name of a new play: five blanks, flagged as filled in by the game.
    static clEntryName blank() { return {true, {BLANK_CHAR, BLANK_CHAR, BLANK_CHAR, BLANK_CHAR, BLANK_CHAR}}; }

    bool isSet() const { return m_set; }
    const tChars& getChars() const { return m_chars; }
    // The character at `index`; 0 outside 0..4.
    uint32_t getChar(int index) const { return index >= 0 && index < LENGTH ? m_chars[index] : 0; }

    bool operator==(const clEntryName&) const = default;

    // Hands the five characters to a record's field list ("name0_".."name4_"), 16 bits
    // each: a reader sets them zero-extended, the flag is not part of it.
    template <class VISITOR>
    void apply(VISITOR& visitor)
    {
        applyChars_(visitor, m_chars);
    }
    template <class VISITOR>
    void apply(VISITOR& visitor) const
    {
        applyChars_(visitor, m_chars);
    }

private:
    static constexpr int STORED_BITS = 16;

    template <class VISITOR, class CHARS>
    static void applyChars_(VISITOR& visitor, CHARS& chars)
    {
        static constexpr const char* Labels[LENGTH] = {"name0_", "name1_", "name2_", "name3_", "name4_"};
        for (int i = 0; i < LENGTH; ++i) {
            visitor.field(Labels[i], STORED_BITS, chars[static_cast<size_t>(i)]);
        }
    }

    bool m_set = false;
    tChars m_chars{};
};
