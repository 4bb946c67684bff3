// The show's script: eleven tracks, played in this order each frame, so each
// track is one layer above the ones before it. Times are written in seconds
// and stored in demo microseconds; entries that name the same record share it.
#include "script/show.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "core/player.h"
#include "core/profiler.h"
#include "kernels/kernels.h"
#include "pictures/slots.h"
#include "script/effect_records.h"
#include "script/picture_files.h"

namespace {

// The effects whose renders can run in bands (core/effect.h), and how their
// rows use the entry's src1, src2 and dst. The warps' and the swarm's rows
// read no more of dst than they write (the glows add to the pixels they
// touch). The player trusts these claims; tests/script/band_forms_test.cpp
// checks them.
constexpr BandUse ANY = BAND_READS_ANY;
constexpr BandUse ROWS = BAND_ROWS_ONLY;
constexpr BandUse WRITTEN = BAND_ROWS_WRITTEN;
constexpr BandUse UNUSED = BAND_UNUSED;
constexpr BandEffect BAND_FORMS[] = {
    {AddCombine_render, AddCombine_begin, ROWS,         ROWS,   ROWS,    true},
    {twirl_render,      twirl_begin,      ANY,          UNUSED, WRITTEN, false},
    {wobble_render,     wobble_begin,     ANY,          UNUSED, WRITTEN, false},
    {ripple_render,     ripple_begin,     ANY,          UNUSED, WRITTEN, false},
    {Copytrans_render,  Copytrans_begin,  ANY,          UNUSED, ROWS,    false},
    {CopyXfade_render,  CopyXfade_begin,  ANY,          ANY,    ROWS,    false},
    {swarm_render,      swarm_begin,      UNUSED,       UNUSED, WRITTEN, false},
    {paladjust_render,  paladjust_begin,  BAND_CHANGED, UNUSED, UNUSED,  false},
};

// Whether the show plays with band runs: where they pay, unless the build
// says otherwise (SIXBIT_BAND_RUNS: -1 where they pay, 0 never, 1 always).
constexpr bool PLAY_BAND_RUNS = SIXBIT_BAND_RUNS < 0 ? BAND_RUNS_PAY : SIXBIT_BAND_RUNS == 1;

constexpr PictureId NONE = NO_PICTURE;

// One entry as the script writes it: its times in seconds, its effect, its
// pictures and its parameter record.
struct Cue {
    double start;
    double end;
    const Effect* effect;
    PictureId src1;
    PictureId src2;
    PictureId dst;
    void* params;
};

constexpr Cue at(double start, double end, const Effect& e, PictureId src1, PictureId src2, PictureId dst,
                 void* params) {
    return {start, end, &e, src1, src2, dst, params};
}

// A track's timeline entries, times in demo microseconds, closed by the end
// marker.
template <std::size_t N>
constexpr std::array<TimelineEntry, N + 1> entries(const Cue (&cues)[N]) {
    std::array<TimelineEntry, N + 1> track{};
    for (std::size_t i = 0; i < N; ++i) {
        const Cue& c = cues[i];
        track[i] = {0, seconds(c.start), seconds(c.end), c.effect->init, c.effect->render, c.effect->done,
                    c.src1, c.src2, c.dst, c.params, 0};
    }
    track[N] = {END_OF_TRACK, 0, 0, nullptr, nullptr, nullptr, NONE, NONE, NONE, nullptr, 0};
    return track;
}

// Parameter records. Floats are the exact single-precision values.

BackgroundZoomParams Z1 = {4.0f, -1.8f, 9.8f, 4.0f, 20.0f, 1.0f, 1.0f};
BackgroundZoomParams Z2 = {4.0f, -0.1f, 8.1f, 4.0f, 20.0f, 0.6f, 0.6f};
BackgroundZoomParams Z3 = {4.0f, -1.8f, 9.8f, 4.0f, 20.0f, 0.6f, 0.45f};
BackgroundZoomParams Z4 = {4.0f, -1.8f, 9.8f, 4.0f, 20.0f, 0.45f, 0.45f};
BackgroundZoomParams Z5 = {4.0f, -1.8f, 9.8f, 4.0f, 20.0f, 0.45f, 0.6f};

PaladjustParams L1 = {0.0f, 1.0f};
PaladjustParams L2 = {1.0f, 0.0f};
PaladjustParams L3 = {0.0f, 0.8f};
PaladjustParams L4 = {0.8f, 0.0f};

ZoomrotatorParams R1 = {0.0f, 32.0f, 5.0f, 0.0f, 720.0f, 1.0f};

//                     x           y           z            rot_x    rot_y    rot_z
CameraWaypoint W1  = {4288.5083f, 3423.8762f, -7471.815f,  -88.0f,  360.0f, -324.0f};
CameraWaypoint W2  = {3213.5876f, 3183.5618f, -5742.848f,  -160.0f, 360.0f, -324.0f};
CameraWaypoint W3  = {2348.4092f, 2838.0125f, -4381.034f,  -280.0f, 360.0f, -324.0f};
CameraWaypoint W4  = {1745.406f,  2262.1084f, -3589.0613f, -408.0f, 360.0f, -324.0f};
CameraWaypoint W5  = {1745.406f,  2262.1084f, -3589.0613f, -464.0f, 280.0f, -24.0f};
CameraWaypoint W6  = {1458.641f,  1604.4375f, -2966.3752f, -528.0f, 200.0f, 120.0f};
CameraWaypoint W7  = {1227.9578f, 638.5422f,  -2051.8623f, -528.0f, 192.0f, 120.0f};
CameraWaypoint W8  = {1227.9578f, 638.5422f,  -2051.8623f, -600.0f, 192.0f, 468.0f};
CameraWaypoint W9  = {1227.9578f, 638.5422f,  -2051.8623f, -432.0f, 48.0f,  468.0f};
CameraWaypoint W10 = {2000.0f,    2000.0f,    -12408.0f,   -144.0f, 48.0f,  468.0f};

//                 radius_x radius_y rate_x rate_y damping  inertia count
SwarmParams S1 = {48.0f,   24.0f,   0.3f,  0.25f, 0.999f,  0.8f,   256};
SwarmParams S2 = {64.0f,   32.0f,   0.5f,  0.3f,  0.999f,  0.8f,   1536};

MaskParams M1 = {13, 223, 45, 24};

//             source rectangle     destination rectangle  source move   dest move
CopyParams C1 = {0, 0,   159, 127,  0, 0, 159, 127,         0.0f, 0.0f,   0.0f, 0.0f};
CopyParams C2 = {0, 950, 159, 1728, 0, 0, 159, 127,         0.0f, 777.6f, 0.0f, 0.0f};
CopyParams C3 = {0, 0,   159, 127,  0, 0, 159, 127,         0.0f, 0.0f,   0.0f, 0.0f};

//                        source rectangle      destination rectangle  source move        dest move  weight start, change  wave 1       wave 2
WeightedCopyParams T1 = {{0,   56,  159, 71,   0,  111, 159, 127,     0.0f,    0.0f,    0.0f, 0.0f}, 0.0f,  0.3f,          0.0f, 0.0f,  0.0f, 0.0f};
WeightedCopyParams T2 = {{0,   56,  159, 71,   0,  111, 159, 127,     0.0f,    0.0f,    0.0f, 0.0f}, 0.3f,  0.7f,          0.0f, 0.0f,  0.0f, 0.0f};
WeightedCopyParams T3 = {{0,   0,   159, 127,  0,  0,   159, 127,     0.0f,    0.0f,    0.0f, 0.0f}, 0.0f,  1.0f,          0.0f, 0.0f,  0.0f, 0.0f};
WeightedCopyParams T4 = {{0,   0,   159, 127,  0,  0,   159, 127,     0.0f,    0.0f,    0.0f, 0.0f}, 1.0f,  -1.0f,         0.0f, 0.0f,  0.0f, 0.0f};
WeightedCopyParams X1 = {{0,   0,   127, 127,  16, 0,   159, 127,     0.0f,    0.0f,    0.0f, 0.0f}, 0.0f,  1.0f,          0.0f, 0.0f,  0.0f, 0.0f};
WeightedCopyParams X2 = {{0,   0,   127, 127,  16, 0,   159, 127,     0.0f,    0.0f,    0.0f, 0.0f}, 0.0f,  0.0f,          0.0f, 0.0f,  0.0f, 0.0f};
WeightedCopyParams X3 = {{0,   0,   159, 1728, 0,  0,   159, 127,     0.0f,    864.0f,  0.0f, 0.0f}, -1.0f, 0.0f,          2.0f, 0.25f, 0.0f, 0.0f};
WeightedCopyParams X4 = {{0,   864, 159, 1728, 0,  0,   159, 127,     0.0f,    86.4f,   0.0f, 0.0f}, 0.0f,  1.0f,          0.0f, 0.0f,  0.0f, 0.0f};
WeightedCopyParams X5 = {{0,   704, 127, 831,  0,  0,   159, 127,     0.0f,    -704.0f, 0.0f, 0.0f}, -1.0f, 0.0f,          2.0f, 0.25f, 0.0f, 0.0f};
WeightedCopyParams X6 = {{0,   0,   159, 1055, 16, 0,   159, 127,     0.0f,    1056.0f, 0.0f, 0.0f}, -1.0f, 0.0f,          2.0f, 0.25f, 0.0f, 0.0f};
WeightedCopyParams X7 = {{175, 511, 335, 639,  0,  0,   159, 127,     -319.0f, -639.0f, 0.0f, 0.0f}, -1.0f, 0.0f,          2.0f, 0.25f, 0.0f, 0.0f};
WeightedCopyParams X8 = {{0,   0,   159, 511,  16, 0,   159, 127,     0.0f,    512.0f,  0.0f, 0.0f}, -1.0f, 0.0f,          2.0f, 0.25f, 0.0f, 0.0f};

// Track 0: the background, crossfading from each picture to the next.
constexpr Cue TRACK0[] = {
    at(0,     5,     BACKGROUND_ZOOM, 109, 128, 196, &Z1),
    at(5,     10,    BACKGROUND_ZOOM, 128, 129, 196, &Z1),
    at(10,    15,    BACKGROUND_ZOOM, 129, 130, 196, &Z1),
    at(15,    19.5,  BACKGROUND_ZOOM, 130, 131, 196, &Z1),
    at(19.5,  24,    BACKGROUND_ZOOM, 131, 109, 196, &Z1),
    at(24,    28.5,  BACKGROUND_ZOOM, 109, 8,   196, &Z2),
    at(28.5,  33,    BACKGROUND_ZOOM, 8,   9,   196, &Z2),
    at(33,    37.5,  BACKGROUND_ZOOM, 9,   10,  196, &Z2),
    at(37.5,  41.5,  BACKGROUND_ZOOM, 10,  11,  196, &Z2),
    at(41.5,  45.5,  BACKGROUND_ZOOM, 11,  12,  196, &Z2),
    at(45.5,  49.5,  BACKGROUND_ZOOM, 12,  13,  196, &Z2),
    at(49.5,  53.5,  BACKGROUND_ZOOM, 13,  105, 196, &Z2),
    at(53.5,  57.5,  BACKGROUND_ZOOM, 105, 14,  196, &Z2),
    at(57.5,  61,    BACKGROUND_ZOOM, 14,  107, 196, &Z2),
    at(61,    64.5,  BACKGROUND_ZOOM, 107, 15,  196, &Z2),
    at(64.5,  68,    BACKGROUND_ZOOM, 15,  105, 196, &Z2),
    at(68,    71.5,  BACKGROUND_ZOOM, 105, 19,  196, &Z2),
    at(71.5,  75,    BACKGROUND_ZOOM, 19,  20,  196, &Z2),
    at(75,    78,    BACKGROUND_ZOOM, 20,  21,  196, &Z2),
    at(78,    81,    BACKGROUND_ZOOM, 21,  22,  196, &Z2),
    at(81,    84,    BACKGROUND_ZOOM, 22,  23,  196, &Z2),
    at(84,    87,    BACKGROUND_ZOOM, 23,  24,  196, &Z2),
    at(87,    90,    BACKGROUND_ZOOM, 24,  25,  196, &Z2),
    at(90,    92.5,  BACKGROUND_ZOOM, 25,  26,  196, &Z2),
    at(92.5,  95,    BACKGROUND_ZOOM, 26,  1,   196, &Z2),
    at(95,    97.5,  BACKGROUND_ZOOM, 1,   28,  196, &Z2),
    at(97.5,  100,   BACKGROUND_ZOOM, 28,  29,  196, &Z2),
    at(100,   102.5, BACKGROUND_ZOOM, 29,  30,  196, &Z2),
    at(102.5, 105,   BACKGROUND_ZOOM, 30,  31,  196, &Z2),
    at(105,   107.5, BACKGROUND_ZOOM, 31,  32,  196, &Z2),
    at(107.5, 110,   BACKGROUND_ZOOM, 32,  33,  196, &Z2),
    at(110,   112.5, BACKGROUND_ZOOM, 33,  34,  196, &Z2),
    at(112.5, 115,   BACKGROUND_ZOOM, 34,  35,  196, &Z2),
    at(115,   117,   BACKGROUND_ZOOM, 35,  36,  196, &Z2),
    at(117,   119,   BACKGROUND_ZOOM, 36,  37,  196, &Z2),
    at(119,   121,   BACKGROUND_ZOOM, 37,  108, 196, &Z2),
    at(121,   123,   BACKGROUND_ZOOM, 108, 107, 196, &Z2),
    at(123,   125,   BACKGROUND_ZOOM, 107, 106, 196, &Z2),
    at(125,   127,   BACKGROUND_ZOOM, 106, 105, 196, &Z2),
    at(127,   129,   BACKGROUND_ZOOM, 105, 107, 196, &Z2),
    at(129,   131,   BACKGROUND_ZOOM, 107, 108, 196, &Z2),
    at(131,   133,   BACKGROUND_ZOOM, 108, 105, 196, &Z2),
    at(133,   135,   BACKGROUND_ZOOM, 105, 106, 196, &Z2),
    at(135,   136.8, BACKGROUND_ZOOM, 106, 21,  196, &Z3),
    at(136.8, 138.5, BACKGROUND_ZOOM, 21,  31,  196, &Z4),
    at(138.5, 140.3, BACKGROUND_ZOOM, 31,  41,  196, &Z4),
    at(140.3, 142,   BACKGROUND_ZOOM, 41,  38,  196, &Z4),
    at(142,   143.8, BACKGROUND_ZOOM, 38,  39,  196, &Z4),
    at(143.8, 145.5, BACKGROUND_ZOOM, 39,  40,  196, &Z4),
    at(145.5, 147.3, BACKGROUND_ZOOM, 40,  1,   196, &Z4),
    at(147.3, 149,   BACKGROUND_ZOOM, 1,   2,   196, &Z4),
    at(149,   150.8, BACKGROUND_ZOOM, 2,   3,   196, &Z4),
    at(150.8, 152.5, BACKGROUND_ZOOM, 3,   4,   196, &Z4),
    at(152.5, 154,   BACKGROUND_ZOOM, 4,   33,  196, &Z4),
    at(154,   155.5, BACKGROUND_ZOOM, 33,  43,  196, &Z5),
    at(155.5, 157,   BACKGROUND_ZOOM, 43,  6,   196, &Z2),
    at(157,   158.5, BACKGROUND_ZOOM, 6,   14,  196, &Z2),
    at(158.5, 160,   BACKGROUND_ZOOM, 14,  24,  196, &Z2),
    at(160,   161.5, BACKGROUND_ZOOM, 24,  34,  196, &Z2),
    at(161.5, 163,   BACKGROUND_ZOOM, 34,  5,   196, &Z2),
    at(163,   164.5, BACKGROUND_ZOOM, 5,   15,  196, &Z2),
    at(164.5, 166,   BACKGROUND_ZOOM, 15,  25,  196, &Z2),
    at(166,   167.5, BACKGROUND_ZOOM, 25,  35,  196, &Z2),
    at(167.5, 168.9, BACKGROUND_ZOOM, 35,  6,   196, &Z2),
    at(168.9, 170.2, BACKGROUND_ZOOM, 6,   16,  196, &Z2),
    at(170.2, 171.4, BACKGROUND_ZOOM, 16,  26,  196, &Z2),
    at(171.4, 172.5, BACKGROUND_ZOOM, 26,  36,  196, &Z2),
    at(172.5, 173.5, BACKGROUND_ZOOM, 36,  7,   196, &Z2),
    at(173.5, 174.4, BACKGROUND_ZOOM, 7,   17,  196, &Z2),
    at(174.4, 175.2, BACKGROUND_ZOOM, 17,  2,   196, &Z2),
    at(175.2, 175.9, BACKGROUND_ZOOM, 2,   37,  196, &Z2),
    at(175.9, 176.5, BACKGROUND_ZOOM, 37,  8,   196, &Z2),
    at(176.5, 177,   BACKGROUND_ZOOM, 8,   18,  196, &Z2),
    at(177,   177.5, BACKGROUND_ZOOM, 18,  28,  196, &Z2),
    at(177.5, 178,   BACKGROUND_ZOOM, 28,  38,  196, &Z2),
    at(178,   178.5, BACKGROUND_ZOOM, 38,  9,   196, &Z2),
    at(178.5, 179,   BACKGROUND_ZOOM, 9,   19,  196, &Z2),
    at(179,   179.5, BACKGROUND_ZOOM, 19,  29,  196, &Z2),
    at(179.5, 180,   BACKGROUND_ZOOM, 29,  109, 196, &Z2),
};

// Track 1: palette fades of the warped maps, the swarm's buffer and swarm,
// and the 3D plane.
constexpr Cue TRACK1[] = {
    at(0,      3,      PALADJUST,     73,   NONE, NONE, &L1),
    at(4,      4.994,  PALADJUST,     73,   NONE, NONE, &L2),
    at(5,      5.994,  PALADJUST,     87,   NONE, NONE, &L1),
    at(9,      9.994,  PALADJUST,     87,   NONE, NONE, &L2),
    at(9.994,  11,     PALADJUST,     91,   NONE, NONE, &L1),
    at(13.994, 14.994, PALADJUST,     91,   NONE, NONE, &L2),
    at(14.994, 16,     PALADJUST,     92,   NONE, NONE, &L1),
    at(18.994, 20,     PALADJUST,     92,   NONE, NONE, &L2),
    at(25,     26,     PALADJUST,     87,   NONE, NONE, &L1),
    at(31,     32,     PALADJUST,     87,   NONE, NONE, &L2),
    at(32,     33,     PALADJUST,     96,   NONE, NONE, &L1),
    at(38,     39,     PALADJUST,     96,   NONE, NONE, &L2),
    at(39,     40,     PALADJUST,     102,  NONE, NONE, &L1),
    at(46,     47,     PALADJUST,     102,  NONE, NONE, &L2),
    at(50,     53,     PALADJUST,     107,  NONE, NONE, &L1),
    at(65,     70,     PALADJUST,     107,  NONE, NONE, &L2),
    at(70,     71,     CLEAR_PICTURE, 198,  198,  198,  nullptr),
    at(71,     90,     SWARM,         NONE, NONE, 198,  &S1),
    at(97,     98,     PALADJUST,     91,   NONE, NONE, &L1),
    at(99,     100,    PALADJUST,     91,   NONE, NONE, &L2),
    at(104,    105,    PALADJUST,     74,   NONE, NONE, &L1),
    at(106,    107,    PALADJUST,     74,   NONE, NONE, &L2),
    at(110,    111,    PALADJUST,     92,   NONE, NONE, &L1),
    at(112,    113,    PALADJUST,     92,   NONE, NONE, &L2),
    at(115,    116,    PALADJUST,     105,  NONE, NONE, &L1),
    at(116,    117,    PALADJUST,     106,  NONE, NONE, &L1),
    at(117,    118,    PALADJUST,     107,  NONE, NONE, &L1),
    at(118,    119,    PALADJUST,     108,  NONE, NONE, &L1),
    at(120,    122,    PALADJUST,     105,  NONE, NONE, &L3),
    at(131,    135,    PALADJUST,     105,  NONE, NONE, &L4),
    at(135,    137,    PLANE_3D,      167,  NONE, 188,  &W1),
    at(137,    139,    PLANE_3D,      167,  NONE, 188,  &W2),
    at(139,    141,    PLANE_3D,      167,  NONE, 188,  &W3),
    at(141,    143,    PLANE_3D,      167,  NONE, 188,  &W4),
    at(143,    145,    PLANE_3D,      167,  NONE, 188,  &W5),
    at(145,    147,    PLANE_3D,      167,  NONE, 188,  &W6),
    at(147,    149,    PLANE_3D,      167,  NONE, 188,  &W7),
    at(149,    151,    PLANE_3D,      167,  NONE, 188,  &W8),
    at(151,    153,    PLANE_3D,      167,  NONE, 188,  &W9),
    at(153,    155,    PLANE_3D,      167,  NONE, 188,  &W10),
    at(160,    161,    PALADJUST,     91,   NONE, NONE, &L1),
    at(165,    166,    PALADJUST,     91,   NONE, NONE, &L2),
    at(166,    167,    PALADJUST,     74,   NONE, NONE, &L1),
    at(172,    173,    PALADJUST,     74,   NONE, NONE, &L2),
    at(173,    174,    PALADJUST,     92,   NONE, NONE, &L1),
    at(179,    180,    PALADJUST,     92,   NONE, NONE, &L2),
};

// Track 2: the second layer 197, the swarm merge and the plane's fade.
constexpr Cue TRACK2[] = {
    at(0,   5,   TWIRL,       73,  NONE, 197, nullptr),
    at(5,   10,  TWIRL,       87,  NONE, 197, nullptr),
    at(10,  15,  TWIRL,       91,  NONE, 197, nullptr),
    at(15,  20,  TWIRL,       92,  NONE, 197, nullptr),
    at(25,  32,  WOBBLE,      87,  NONE, 197, nullptr),
    at(32,  39,  WOBBLE,      96,  NONE, 197, nullptr),
    at(39,  47,  WOBBLE,      102, NONE, 197, nullptr),
    at(50,  70,  ZOOMROTATOR, 107, NONE, 197, &R1),
    at(71,  95,  ADD_COMBINE, 196, 198,  196, nullptr),
    at(97,  100, RIPPLE,      91,  NONE, 197, nullptr),
    at(104, 107, RIPPLE,      74,  NONE, 197, nullptr),
    at(110, 113, RIPPLE,      92,  NONE, 197, nullptr),
    at(120, 135, ZOOMROTATOR, 105, NONE, 197, &R1),
    at(135, 155, FADEM,       188, 196,  196, &M1),
    at(160, 166, WOBBLE,      91,  NONE, 197, nullptr),
    at(166, 173, WOBBLE,      74,  NONE, 197, nullptr),
    at(173, 180, WOBBLE,      92,  NONE, 197, nullptr),
};

// Track 3: layer 197 merged onto the screen; the swarm trails blurred.
constexpr Cue TRACK3[] = {
    at(0,   20,  ADD_COMBINE,      196, 197, 196, nullptr),
    at(25,  40,  ADD_COMBINE,      196, 197, 196, nullptr),
    at(50,  70,  ADD_COMBINE,      196, 197, 196, nullptr),
    at(71,  95,  SIMPLEBLUR,       198, 198, 198, nullptr),
    at(97,  113, ADD_COMBINE,      196, 197, 196, nullptr),
    at(120, 135, SUB_WRAP_COMBINE, 196, 197, 196, nullptr),
    at(156, 180, ADD_COMBINE,      196, 197, 196, nullptr),
};

// Track 4: blur of the screen picture and the second swarm.
constexpr Cue TRACK4[] = {
    at(50,  70,  SIMPLEBLUR, 196,  196,  196, nullptr),
    at(120, 135, SIMPLEBLUR, 196,  196,  196, nullptr),
    at(155, 180, SWARM,      NONE, NONE, 196, &S2),
};

// Tracks 5 to 7: a second warp layer at the end.
constexpr Cue TRACK5[] = {
    at(165, 182, PALADJUST, 102, NONE, NONE, &L1),
};
constexpr Cue TRACK6[] = {
    at(165, 180, RIPPLE, 102, NONE, 197, nullptr),
};
constexpr Cue TRACK7[] = {
    at(165, 180, ADD_COMBINE, 196, 197, 196, nullptr),
};

// Track 8: credits, the end scroller, a text scroller and the final black.
constexpr Cue TRACK8[] = {
    at(25,    26,    COPY_XFADE, 114, 109,  196, &X1),
    at(26,    27,    COPY_XFADE, 114, 114,  196, &X2),
    at(27,    27.5,  COPY_XFADE, 116, 114,  196, &X1),
    at(27.5,  28,    COPY_XFADE, 116, 116,  196, &X2),
    at(28,    28.25, COPY_XFADE, 115, 116,  196, &X1),
    at(28.25, 28.5,  COPY_XFADE, 117, 115,  196, &X1),
    at(28.5,  29,    COPY_XFADE, 114, 117,  196, &X1),
    at(29,    30,    COPY_XFADE, 109, 114,  196, &X1),
    at(30,    31,    COPY_XFADE, 122, 109,  196, &X1),
    at(31,    32,    COPY_XFADE, 122, 122,  196, &X2),
    at(32,    32.5,  COPY_XFADE, 124, 122,  196, &X1),
    at(32.5,  33,    COPY_XFADE, 124, 124,  196, &X2),
    at(33,    33.25, COPY_XFADE, 122, 124,  196, &X1),
    at(33.25, 33.5,  COPY_XFADE, 123, 122,  196, &X1),
    at(33.5,  34,    COPY_XFADE, 124, 123,  196, &X1),
    at(34,    35,    COPY_XFADE, 109, 124,  196, &X1),
    at(35,    36,    COPY_XFADE, 118, 109,  196, &X1),
    at(36,    37,    COPY_XFADE, 118, 118,  196, &X2),
    at(37,    37.5,  COPY_XFADE, 120, 118,  196, &X1),
    at(37.5,  38,    COPY_XFADE, 120, 120,  196, &X2),
    at(38,    38.25, COPY_XFADE, 121, 120,  196, &X1),
    at(38.25, 38.5,  COPY_XFADE, 119, 121,  196, &X1),
    at(38.5,  39,    COPY_XFADE, 118, 119,  196, &X1),
    at(39,    40,    COPY_XFADE, 109, 118,  196, &X1),
    at(40,    41,    COPY_XFADE, 110, 109,  196, &X1),
    at(41,    42,    COPY_XFADE, 110, 110,  196, &X2),
    at(42,    42.5,  COPY_XFADE, 113, 110,  196, &X1),
    at(42.5,  43,    COPY_XFADE, 113, 113,  196, &X2),
    at(43,    43.25, COPY_XFADE, 112, 113,  196, &X1),
    at(43.25, 43.5,  COPY_XFADE, 111, 112,  196, &X1),
    at(43.5,  44,    COPY_XFADE, 110, 111,  196, &X1),
    at(44,    45,    COPY_XFADE, 109, 110,  196, &X1),
    at(45,    65,    COPY_XFADE, 126, 125,  196, &X3),
    at(65,    67,    COPY_XFADE, 126, 125,  196, &X4),
    at(67,    85,    COPYADD,    126, 126,  196, &C2),
    at(101,   135,   COPY_XFADE, 152, 151,  196, &X5),
    at(180,   1999,  COPY_CON,   156, NONE, 196, &C1),
};

// Track 9: flashing text scrollers and the white flash at the end.
constexpr Cue TRACK9[] = {
    at(90,  107, COPY_XFADE, 135, 133,  196, &X6),
    at(107, 120, COPY_XFADE, 158, 157,  196, &X7),
    at(155, 170, COPY_XFADE, 139, 138,  196, &X8),
    at(178, 180, COPYTRANS,  154, NONE, 196, &T3),
    at(180, 185, COPYTRANS,  154, NONE, 196, &T4),
};

// Track 10: the text strip at the bottom and the closing picture.
constexpr Cue TRACK10[] = {
    at(0,   150,  COPYTRANS, 127, 127, 196, &T1),
    at(150, 180,  COPYTRANS, 127, 127, 196, &T2),
    at(180, 1999, COPYADD,   168, 168, 196, &C3),
};

// The names a script file gives what the tables above hold: each track's
// title, and the parameter records by their names.
constexpr const char* TRACK_TITLES[SHOW_TRACKS] = {
    "The background, crossfading from each picture to the next",
    "Palette fades of the warped maps, the swarm's buffer and swarm, and the 3D plane",
    "The second layer, the swarm merge and the plane's fade",
    "The second layer merged onto the screen; the swarm trails blurred",
    "Blur of the screen picture and the second swarm",
    "A second warp layer at the end: its palette fade",
    "A second warp layer at the end: its ripple",
    "A second warp layer at the end: its merge",
    "Credits, the end scroller, a text scroller and the final black",
    "Flashing text scrollers and the white flash at the end",
    "The text strip at the bottom and the closing picture",
};

constexpr NamedRecord RECORD_NAMES[] = {
    {"Z1", &Z1}, {"Z2", &Z2}, {"Z3", &Z3}, {"Z4", &Z4}, {"Z5", &Z5},
    {"L1", &L1}, {"L2", &L2}, {"L3", &L3}, {"L4", &L4},
    {"R1", &R1},
    {"W1", &W1}, {"W2", &W2}, {"W3", &W3}, {"W4", &W4}, {"W5", &W5},
    {"W6", &W6}, {"W7", &W7}, {"W8", &W8}, {"W9", &W9}, {"W10", &W10},
    {"S1", &S1}, {"S2", &S2},
    {"M1", &M1},
    {"C1", &C1}, {"C2", &C2}, {"C3", &C3},
    {"T1", &T1}, {"T2", &T2}, {"T3", &T3}, {"T4", &T4},
    {"X1", &X1}, {"X2", &X2}, {"X3", &X3}, {"X4", &X4}, {"X5", &X5}, {"X6", &X6}, {"X7", &X7}, {"X8", &X8},
};

// The player's tracks: the entries it steps through and writes the states of.
auto track0 = entries(TRACK0);
auto track1 = entries(TRACK1);
auto track2 = entries(TRACK2);
auto track3 = entries(TRACK3);
auto track4 = entries(TRACK4);
auto track5 = entries(TRACK5);
auto track6 = entries(TRACK6);
auto track7 = entries(TRACK7);
auto track8 = entries(TRACK8);
auto track9 = entries(TRACK9);
auto track10 = entries(TRACK10);

// The scenes, each from where its look begins: the first warps, the wobbles
// with the credits, the long scroller with the zoomrotator, the first swarm,
// the text scrollers with the ripples, the second zoomrotator, the 3D plane,
// the second swarm with the last warps, and the closing pictures.
constexpr Scene SCENES[] = {
    {seconds(0),   "Twirls"},
    {seconds(25),  "Wobbles and credits"},
    {seconds(45),  "Scroller and zoomrotator"},
    {seconds(70),  "First swarm"},
    {seconds(90),  "Text scrollers and ripples"},
    {seconds(120), "Second zoomrotator"},
    {seconds(135), "3D plane"},
    {seconds(155), "Second swarm and wobbles"},
    {seconds(178), "Closing pictures"},
};

TimelineEntry* show_cursors[SHOW_TRACKS + 1] = {
    track0.data(), track1.data(), track2.data(), track3.data(), track4.data(),  track5.data(),
    track6.data(), track7.data(), track8.data(), track9.data(), track10.data(), nullptr,
};

// The script, track by track, for finding the effects it uses.
constexpr std::span<const Cue> SCRIPT[SHOW_TRACKS] = {TRACK0, TRACK1, TRACK2, TRACK3, TRACK4, TRACK5,
                                                      TRACK6, TRACK7, TRACK8, TRACK9, TRACK10};

// The effects the script uses, each once, in the order of their first
// entries: worked out while compiling (more than MAX_EFFECTS is an error
// there).
constexpr int MAX_EFFECTS = 32;
struct EffectList {
    const Effect* effects[MAX_EFFECTS];
    int count;
};
constexpr EffectList used_effects() {
    EffectList list{};
    for (std::span<const Cue> track : SCRIPT) {
        for (const Cue& cue : track) {
            // Told apart by their names: a compiler may not compare the
            // addresses of two records, or of two functions defined
            // elsewhere, while compiling.
            auto same = [&cue](const Effect* e) { return std::string_view(e->name) == cue.effect->name; };
            if (std::find_if(list.effects, list.effects + list.count, same) == list.effects + list.count) {
                list.effects[list.count++] = cue.effect;
            }
        }
    }
    return list;
}
constexpr EffectList USED_EFFECTS = used_effects();
constexpr std::span<const Effect* const> EFFECTS_USED(USED_EFFECTS.effects, USED_EFFECTS.count);

// Runs each distinct function that the effects name in `step` (several
// effects of a family share one) once.
void run_each_once(std::span<const Effect* const> effects, void (*Effect::*step)()) {
    std::array<void (*)(), MAX_EFFECTS> done{};
    std::size_t count = 0;
    for (const Effect* e : effects) {
        void (*f)() = e->*step;
        if (f == nullptr || std::find(done.begin(), done.begin() + count, f) != done.begin() + count) continue;
        if (count < done.size()) done[count++] = f;
        f();
    }
}

}  // namespace

void prepare_effects(std::span<const Effect* const> effects) {
    run_each_once(effects, &Effect::prepare);
    // The renders the report times, in report order after "Refresh"; a row
    // whose effect is not used is left out, not left empty.
    static ProfileRow rows[PROFILE_ROWS - 1];
    int count = 0;
    for (int row = 1; row < PROFILE_ROWS; ++row) {
        for (const Effect* e : effects) {
            if (e->report_row != row) continue;
            rows[count++] = {profile_key(e->render), e->report_name};
            break;
        }
    }
    profile_set_rows(rows, count);
}

void reset_effects(std::span<const Effect* const> effects) { run_each_once(effects, &Effect::reset); }

TrackList show_track_list() { return show_cursors; }

void prepare_show() { prepare_effects(EFFECTS_USED); }

void reset_show() {
    player_reset();
    reset_pictures();
    // The effect families' module-wide state; tables built from constants
    // (fade table, angle and sine tables) hold what a rebuild would and stay.
    reset_effects(EFFECTS_USED);
}

const BandEffect* band_effect(EffectRender render) {
    for (const BandEffect& form : BAND_FORMS) {
        if (form.render == render) return &form;
    }
    return nullptr;
}

std::span<const BandEffect> band_forms() { return BAND_FORMS; }

const char* effect_name(EffectRender render) {
    for (const Effect* e : EFFECTS_USED) {
        if (e->render == render) return e->name;
    }
    return "?";
}

std::span<const NamedRecord> show_record_names() { return RECORD_NAMES; }

const char* show_track_title(int track) { return track >= 0 && track < SHOW_TRACKS ? TRACK_TITLES[track] : ""; }

Show sixbit_show() {
    return {show_cursors, prepare_show, reset_show, picture_file, effect_name, SCENES,
            static_cast<int>(sizeof SCENES / sizeof SCENES[0]), PLAY_BAND_RUNS ? band_effect : nullptr};
}
