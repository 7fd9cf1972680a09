#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// The visitors of a record's field list. A record lists its fields once, in file order,
// as `visitor.field(label, width, member)` calls (the label only names the field); the
// same list then counts the record's size, packs it and unpacks it. Fields are packed
// least significant bit first from bit 0 of byte 0 upwards, without gaps.

// Position in bits along a field list.
class clBitsCursor {
public:
    int getBits() const { return m_bits; }
    // Whole bytes that the fields so far take.
    int getBytes() const { return (m_bits + 7) / 8; }

protected:
    int m_bits = 0;
};

// The counting pass: sums the widths.
class clBitsCounter : public clBitsCursor {
public:
    template <class T>
    void field(const char*, int width, T&)
    {
        m_bits += width;
    }
};

// Packs fields into a zero-filled buffer of the record's size; the lowest `width` bits
// of each value are kept (a negative number in two's complement).
class clBitsWriter : public clBitsCursor {
public:
    explicit clBitsWriter(std::string& bytes) : m_bytes(bytes) {}

    template <class T>
    void field(const char*, int width, T& value)
    {
        static_assert(std::is_integral_v<std::remove_cv_t<T>>);
        put_(width, static_cast<uint64_t>(value));
    }

private:
    void put_(int width, uint64_t value)
    {
        for (int i = 0; i < width; ++i, ++m_bits) {
            const size_t byte = static_cast<size_t>(m_bits / 8);
            if ((value >> i & 1u) != 0 && byte < m_bytes.size()) {
                m_bytes[byte] = static_cast<char>(static_cast<unsigned char>(m_bytes[byte]) | 1u << (m_bits % 8));
            }
        }
    }

    std::string& m_bytes;
};

// Unpacks fields from the bytes actually read. A field of the full width of its type
// reads as two's complement; a narrower one is zero-extended. A field that would reach
// past the end of the bytes leaves its member alone and marks the read failed.
class clBitsReader : public clBitsCursor {
public:
    explicit clBitsReader(const std::string& bytes) : m_bytes(bytes) {}

    template <class T>
    void field(const char*, int width, T& value)
    {
        static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(uint32_t));
        uint64_t raw = 0;
        if (take_(width, raw)) {
            value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(raw));
        }
    }

    bool isComplete() const { return m_complete; }

private:
    bool take_(int width, uint64_t& raw)
    {
        if (static_cast<size_t>(m_bits + width) > m_bytes.size() * 8) {
            m_complete = false;
            m_bits += width;
            return false;
        }
        for (int i = 0; i < width; ++i, ++m_bits) {
            const unsigned char byte = static_cast<unsigned char>(m_bytes[static_cast<size_t>(m_bits / 8)]);
            raw |= static_cast<uint64_t>(byte >> (m_bits % 8) & 1u) << i;
        }
        return true;
    }

    const std::string& m_bytes;
    bool m_complete = true;
};

// Closes a field list with one-bit "pad" fields until it fills whole bytes.
template <class VISITOR>
void PadToByte(VISITOR& visitor)
{
    while (visitor.getBits() % 8 != 0) {
        int pad = 0;
        visitor.field("pad", 1, pad);
    }
}
