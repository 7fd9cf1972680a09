/*
 * Writes the report for int values as four log lines and then returns normally, so the caller must
 * handle the value.
 */
#include "common/system/RangeError.h"

#include "common/system/clLog.h"

template <>
void error<int>(const char* message, const char* function, int value)
{
    const char* const rule = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";
    Log() << rule << '\n';
    Log() << "!!!! ERROR : " << message << '@' << function << '\n';
    Log() << "!!!! VALUE : " << value << '\n';
    Log() << rule << '\n';
}
