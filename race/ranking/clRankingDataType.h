#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/file/clFileSaveSystem.h"
#include "race/clEffBikeType.h"
#include "race/clEntryName.h"
#include "race/ranking/clBitsCounter.h"

// One ranking record over its kind's part (time attack or battle): the name, bike type,
// transmission and the id of the file that holds it (0..19 within its folder, -1 for a
// default record that has no file). Each record is one small file whose bytes are the
// field list below, packed: the check sum of the bytes after it, the name's five
// characters (low 16 bits each), bike, transmission, id, then the kind's own fields,
// padded to whole bytes.
template <class CONTAINER>
class clRankingDataType : public CONTAINER {
public:
    static constexpr int ID_NONE = -1;
    static constexpr int TRANSMISSION_OTHER = 2;
    static constexpr const char* FILE_EXTENSION = ".rank";

    // The default record of the kind: "ＶＡＲＬＯ", bike 0, automatic, no file.
    void setDefault()
    {
        CONTAINER::setDefault_();
        m_name = clEntryName(false, {0xFF36, 0xFF21, 0xFF32, 0xFF2C, 0xFF2F});
        m_bike = 0;
        m_transmission = 0;
        m_id = ID_NONE;
    }
    static clRankingDataType makeDefault()
    {
        clRankingDataType record;
        record.setDefault();
        return record;
    }

    const clEntryName& getName() const { return m_name; }
    void setName(const clEntryName& name) { m_name = name; }
    int getBike() const { return m_bike; }
    void setBike(int bike) { m_bike = std::clamp(bike, 0, clEffBikeType::NUM - 1); }
    int getTransmission() const { return m_transmission; }
    // 0 automatic and 1 manual stay; any other value is kept as 2.
    void setTransmission(int transmission) { m_transmission = transmission == 0 || transmission == 1 ? transmission : 2; }
    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    // As read from the record's file; overwritten on every write.
    uint16_t getCheckSum() const { return m_check_sum; }

    // The file name within the kind's folder: "2-3.rank" for time-attack record 3 of
    // course 2, "3.rank" for battle record 3.
    std::string getFileName() const { return CONTAINER::getFileName_() + std::to_string(m_id) + FILE_EXTENSION; }

    // Bytes of a record file (21 time attack, 18 battle), counted once.
    static int size()
    {
        static const int bytes = [] {
            clBitsCounter counter;
            clRankingDataType record;
            record.apply(counter);
            return counter.getBytes();
        }();
        return bytes;
    }

    // The file's bytes: the fields packed into a zero-filled buffer, bytes 0-1 holding
    // the check sum of the bytes after them.
    std::string data() const
    {
        std::string bytes(static_cast<size_t>(size()), '\0');
        clBitsWriter writer(bytes);
        apply(writer);
        const uint16_t sum = GenerateCheckSum(bytes.data() + 2, static_cast<unsigned short>(bytes.size() - 2));
        bytes[0] = static_cast<char>(sum & 0xFF);
        bytes[1] = static_cast<char>(sum >> 8);
        return bytes;
    }

    // Reads a record file's bytes, each field brought within its limits. False, with the
    // record left as it was, when the bytes are not exactly one record; true otherwise,
    // whatever the check sum says (isSumValid tells).
    bool read(const std::string& bytes)
    {
        if (bytes.size() != static_cast<size_t>(size())) {
            return false;
        }
        clRankingDataType decoded;
        clBitsReader reader(bytes);
        decoded.apply(reader);
        if (!reader.isComplete()) {
            return false;
        }
        decoded.clampRead_();
        *this = decoded;
        return true;
    }
    // Whether `bytes` (a record file that read) carries the check sum of what follows it.
    static bool isSumValid(const std::string& bytes)
    {
        if (bytes.size() < 2) {
            return false;
        }
        const uint16_t stored = static_cast<uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                                      static_cast<unsigned char>(bytes[1]) << 8);
        return stored == GenerateCheckSum(bytes.data() + 2, static_cast<unsigned short>(bytes.size() - 2));
    }

    // The field list, in file order.
    template <class VISITOR>
    void apply(VISITOR& visitor)
    {
        applyFields_(visitor, *this);
    }
    template <class VISITOR>
    void apply(VISITOR& visitor) const
    {
        applyFields_(visitor, *this);
    }

private:
    template <class VISITOR, class SELF>
    static void applyFields_(VISITOR& visitor, SELF& self)
    {
        visitor.field("check_sum_", 16, self.m_check_sum);
        self.m_name.apply(visitor);
        visitor.field("bike_", 3, self.m_bike);
        visitor.field("transmission_", 2, self.m_transmission);
        visitor.field("id_", 32, self.m_id);
        self.CONTAINER::apply_(visitor);
        PadToByte(visitor);
    }

    void clampRead_()
    {
        CONTAINER::clampRead_();
        m_bike = std::clamp(m_bike, 0, clEffBikeType::NUM - 1);
        m_transmission = std::clamp(m_transmission, 0, TRANSMISSION_OTHER);
    }

    uint16_t m_check_sum = 0;
    clEntryName m_name;
    int m_bike = 0;
    int m_transmission = 0;
    int m_id = ID_NONE;
};
