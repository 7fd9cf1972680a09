#pragma once

// A value kept within [LOW, HIGH] by every assignment, starting at INITIAL.
template <class T, T LOW, T HIGH, T INITIAL>
class teBound {
public:
    teBound() = default;
    teBound(T value) { *this = value; }

    teBound& operator=(T value)
    {
        m_value = value < LOW ? LOW : (value > HIGH ? HIGH : value);
        return *this;
    }
    operator T() const { return m_value; }

private:
    T m_value = INITIAL;
};
