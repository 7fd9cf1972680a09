#pragma once

// The one report of a value outside its range, on the log (standard output): a rule of
// 51 '!', "!!!! ERROR : " message "@" function, "!!!! VALUE : " value, the rule again.
// It only reports; the caller goes on with its own fallback.
template <class T>
void error(const char* message, const char* function, T value);

template <>
void error<int>(const char* message, const char* function, int value);
