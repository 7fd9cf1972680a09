#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/system/teSingleton.h"

// A player's progress as a five-character code and back: a selector 0..4, a cleared
// flag per course, a byte value and a count value 0..99, packed into 25 bits with two
// check bits, scrambled by fixed bit swaps and written in a 32-character alphabet that
// leaves out the look-alikes (no I, O, 0 or 1). A code that does not read back whole
// (a character outside the alphabet, check bits that do not match, a selector above 4)
// is rejected and leaves the decoded fields as they were.
class clPassWordManager {
public:
    static constexpr int CODE_LENGTH = 5;
    static constexpr int BIT_NUM = 25;
    static constexpr int COURSE_NUM = 5;
    static constexpr int SELECTOR_MAX = 4;
    static constexpr int BYTE_LIMIT = 256;
    static constexpr int COUNT_LIMIT = 100;
    static constexpr char cn_codeTable[33] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static constexpr int cn_swap[10][2] = {{0, 13}, {24, 7}, {3, 18},  {1, 22}, {9, 16},
                                           {5, 20}, {11, 2}, {14, 23}, {6, 19}, {10, 21}};

    static clPassWordManager* getInstance() { return teSingleton<clPassWordManager>::getInstance(); }

    clPassWordManager();
    clPassWordManager(const clPassWordManager&) = delete;
    clPassWordManager& operator=(const clPassWordManager&) = delete;

    // Makes the code of these values (out-of-range ones are coded as 0); the code is
    // then `getPassWord()`.
    void createPassWord(int selector, bool cleared0, bool cleared1, bool cleared2, bool cleared3, bool cleared4,
                        int byteValue, int countValue);
    // Reads a code; true when it was accepted and its values decoded.
    bool setPassWord(const std::string& text);

    const std::string& getPassWord() const { return m_code; }
    int getSelector() const { return m_selector; }
    bool courseCleared(int course) const;
    int getByteValue() const { return m_byte; }
    int getCountValue() const { return m_count; }

    // The 25-bit buffer: `count` bits at `position`, most significant first; out of
    // range does nothing (reads 0).
    void setData(unsigned char value, int position, int count);
    int getData(int position, int count) const;
    // Both check bits cleared, then the five symbols' sum modulo 4.
    int getSum();
    void swapBit(int a, int b);
    // The first five characters as symbols; false at a character outside the alphabet
    // or a text too short.
    bool wordToData(const std::string& text);
    void dataToWord();

private:
    bool bit_(int position) const;
    void setBit_(int position, bool on);
    void scramble_(bool forward);

    teSingletonRegistration<clPassWordManager> m_registration{this};
    std::string m_code;
    std::array<uint8_t, CODE_LENGTH> m_symbols{};
    int m_selector = 0;
    std::array<bool, COURSE_NUM> m_cleared{};
    int m_byte = 0;
    int m_count = 0;
};
