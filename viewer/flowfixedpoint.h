#pragma once

// Sine and cosine of the cover flow in fixed point: angles in 1024ths of a full turn, results
// with 10 fractional bits (1.0 = 1024). Neither ever returns 0.
int fixedSin(int angle);
int fixedCos(int angle);
