/*
 * Looks up the sine in a 65-entry table and interpolates linearly between neighbouring entries;
 * the cosine is the sine a quarter turn, 256, further on.
 */
#include "flowfixedpoint.h"

namespace {

// Sine at every 16th angle, tab[i] = sin(i × 16 / 1024 turn) × 1024, off by a few units.
const int sineTable[65] = {
    3,    103,  202,  300,  394,  485,  571,  652,   726,   793,   853,   904,   947,
    980,  1004, 1019, 1023, 1018, 1003, 978,  944,   901,   849,   789,   721,   647,
    566,  479,  388,  294,  196,  97,   -4,   -104,  -203,  -301,  -395,  -486,  -572,
    -653, -727, -794, -854, -905, -948, -981, -1005, -1020, -1024, -1019, -1004, -979,
    -945, -902, -850, -790, -722, -648, -567, -480,  -389,  -295,  -197,  -98,   3,
};

} // namespace

int fixedSin(int angle)
{
    angle %= 1024;
    // % keeps the sign of a negative angle, so -256 becomes 768 here.
    if (angle < 0)
        angle += 1024;
    // i is at most 63, so i + 1 stays inside the table. For example, fixedSin(8) gives 3 + 800 /
    // 16 = 53.
    const int i = angle >> 4;
    return sineTable[i] + ((sineTable[i + 1] - sineTable[i]) * (angle - 16 * i)) / 16;
}

int fixedCos(int angle)
{
    return fixedSin(angle + 256);
}
