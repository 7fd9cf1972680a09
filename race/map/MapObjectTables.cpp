/*
 * Tests a camera sector against an inclusive range: 5 to 6 passes 5 and 6, not 7.
 */
#include "race/map/MapObjectTables.h"

bool CheckSector(int sector, int first, int last)
{
    return sector < 0 || first < 0 || (first <= sector && sector <= last);
}

bool CheckSector(int sector, const stObjectData& data) { return CheckSector(sector, data.first, data.last); }
