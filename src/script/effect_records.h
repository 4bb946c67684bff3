// The effects a script can name, one record each: the built-in tables and a
// script read from a file use the same records.
#pragma once

#include <span>

#include "core/effect.h"
#include "effects/background_zoom.h"
#include "effects/combine.h"
#include "effects/copy.h"
#include "effects/crossfade.h"
#include "effects/fades.h"
#include "effects/filters.h"
#include "effects/paladjust.h"
#include "effects/plane3d.h"
#include "effects/polygon.h"
#include "effects/swarm.h"
#include "effects/tile_effects.h"
#include "effects/tilefx.h"
#include "effects/zoomrotator.h"

// An effect as the script names it: its three functions; the work of its
// family before the first frame (tables from constants, which the effect
// would otherwise build on first use, inside a frame) and at a reset of the
// show (the family's module-wide state back to program start), either of
// them null when there is none; the name the time overlay shows (and a
// script file writes); and its row in the report (1 to 6 after "Refresh",
// with the row's name), or 0. Adding an effect to the show is one such line
// and its entries in the tracks.
struct Effect {
    EffectInit init;
    EffectRender render;
    EffectDone done;
    void (*prepare)();
    void (*reset)();
    const char* name;
    int report_row;
    const char* report_name;
};

//                                    init                 render                 done                 prepare             reset          name                  report row
inline constexpr Effect BACKGROUND_ZOOM  = {background_zoom_init, background_zoom_render, background_zoom_done, nullptr,           nullptr,       "Background zoom",    1, "Background zoom"};
inline constexpr Effect PALADJUST        = {paladjust_init,       paladjust_render,       paladjust_done,       nullptr,           nullptr,       "Palette fade",       0, nullptr};
inline constexpr Effect TWIRL            = {twirl_init,           twirl_render,           twirl_done,           build_sine_tables, tilefx_reset,  "Twirl",              2, "Twirl"};
inline constexpr Effect WOBBLE           = {wobble_init,          wobble_render,          wobble_done,          build_sine_tables, tilefx_reset,  "Wobble",             0, nullptr};
inline constexpr Effect RIPPLE           = {ripple_init,          ripple_render,          ripple_done,          build_sine_tables, tilefx_reset,  "Ripple",             0, nullptr};
inline constexpr Effect ADD_COMBINE      = {AddCombine_init,      AddCombine_render,      AddCombine_done,      nullptr,           nullptr,       "Add",                3, "Adding with clamping"};
inline constexpr Effect ZOOMROTATOR      = {zoomrotator_init,     zoomrotator_render,     zoomrotator_done,     nullptr,           nullptr,       "Zoomrotator",        4, "Zoomrotator"};
inline constexpr Effect SUB_WRAP_COMBINE = {SubWrapCombine_init,  SubWrapCombine_render,  SubWrapCombine_done,  nullptr,           nullptr,       "Subtract",           0, nullptr};
inline constexpr Effect CLEAR_PICTURE    = {ClearPicture_init,    ClearPicture_render,    ClearPicture_done,    nullptr,           nullptr,       "Clear",              0, nullptr};
inline constexpr Effect SIMPLEBLUR       = {Simpleblur_init,      Simpleblur_render,      Simpleblur_done,      nullptr,           nullptr,       "Blur",               0, nullptr};
inline constexpr Effect COPY_CON         = {CopyCon_init,         CopyCon_render,         CopyCon_done,         nullptr,           nullptr,       "Copy",               0, nullptr};
inline constexpr Effect COPYADD          = {Copyadd_init,         Copyadd_render,         Copyadd_done,         nullptr,           nullptr,       "Copy adding",        0, nullptr};
inline constexpr Effect COPYTRANS        = {Copytrans_init,       Copytrans_render,       Copytrans_done,       nullptr,           nullptr,       "Copy blending",      0, nullptr};
inline constexpr Effect COPY_XFADE       = {CopyXfade_init,       CopyXfade_render,       CopyXfade_done,       nullptr,           nullptr,       "Crossfade scroller", 5, "Crossfade Scrollers"};
inline constexpr Effect PLANE_3D         = {plane3d_init,         plane3d_render,         plane3d_done,         trig_tables_build, plane3d_reset, "3D plane",           6, "3D plane"};
inline constexpr Effect FADEM            = {fadem_init,           fadem_render,           fadem_done,           fade_table_build,  nullptr,       "Mask fade",          0, nullptr};
inline constexpr Effect SWARM            = {swarm_init,           swarm_render,           swarm_done,           nullptr,           swarm_reset,   "Swarm",              0, nullptr};

// Start-up work for the effects a show uses: each distinct prepare once, and
// the profiler's rows from the effects that carry one, in report order after
// "Refresh".
void prepare_effects(std::span<const Effect* const> effects);
// Each distinct reset of the effects once.
void reset_effects(std::span<const Effect* const> effects);
