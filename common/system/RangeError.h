#pragma once

#include <iostream>

// Reports a value out of its range on standard output, as every subsystem does, and does
// nothing else: a line of 51 '!', "!!!! ERROR : " with the message, an at sign and the
// function's name, "!!!! VALUE : " with the value, and the line of 51 '!' again.
template <class T>
void error(const char* message, const char* function, T value)
{
    const char* const rule = "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";
    std::cout << rule << "\n!!!! ERROR : " << message << '@' << function << "\n!!!! VALUE : " << value << '\n'
              << rule << std::endl;
}
