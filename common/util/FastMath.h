#pragma once

// Table-driven sine and square root. The tables are zero until fastmath_init fills
// them, once at start-up.
void fastmath_init();
// The sine of an angle in radians, quantised to 65536 steps per turn.
float fsin(float angle);
// The square root of a positive finite value; 0 for 0.
float fsqrt(float value);
