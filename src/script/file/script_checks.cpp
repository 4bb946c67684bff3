// The words of a script file (effects, record kinds and their fields) and the
// checks that keep a script within what its effects can take: the times of
// its cues, each record's values over every time a frame can reach, and the
// pictures each effect is handed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/player.h"
#include "pictures/bitmap.h"
#include "script/file/script_model.h"
#include "script/file/script_text.h"

namespace {

// -- Record kinds
// Every number a record holds lies within +-BOUND unless its field says
// less: far beyond what any effect is made for, and small enough that each
// is written out as a plain decimal.
constexpr float BOUND = 1000000.0f;

constexpr RecordField numbers(const char* name, int count, std::size_t offset, const char* meaning) {
    return {name, count, offset, false, -BOUND, BOUND, meaning};
}
constexpr RecordField wholes(const char* name, int count, std::size_t offset, const char* meaning) {
    return {name, count, offset, true, -BOUND, BOUND, meaning};
}
constexpr RecordField within(const char* name, int count, std::size_t offset, float low, float high,
                             const char* meaning) {
    return {name, count, offset, false, low, high, meaning};
}

constexpr RecordShape SHAPES[] = {
    // Brightness above 1 would carry a colour component into the next one.
    // The drift stays small enough that no zoom within its bound takes a
    // source coordinate out of the int range (see LARGEST_ZOOM).
    {RECORD_BACKGROUND_ZOOM, "background-zoom", 4, {
        numbers("zoom1", 2, offsetof(BackgroundZoomParams, zoom1_from), "from,to"),
        numbers("zoom2", 2, offsetof(BackgroundZoomParams, zoom2_from), "from,to"),
        within("drift", 1, offsetof(BackgroundZoomParams, drift), -1000.0f, 1000.0f, "radius"),
        within("bright", 2, offsetof(BackgroundZoomParams, bright_from), 0.0f, 1.0f, "from,to"),
    }},
    // A level above 1 would carry a palette component into the next one.
    {RECORD_PALETTE_FADE, "palette-fade", 1, {
        within("level", 2, offsetof(PaladjustParams, from_level), 0.0f, 1.0f, "from,to"),
    }},
    {RECORD_ZOOMROTATOR, "zoomrotator", 2, {
        numbers("zoom", 3, offsetof(ZoomrotatorParams, zoom_base), "base,swing,cycles"),
        numbers("angle", 3, offsetof(ZoomrotatorParams, angle_base), "base,swing,cycles"),
    }},
    {RECORD_CAMERA, "camera", 2, {
        numbers("position", 3, offsetof(CameraWaypoint, x), "x,y,z"),
        numbers("rotation", 3, offsetof(CameraWaypoint, rot_x), "x,y,z"),
    }},
    {RECORD_SWARM, "swarm", 5, {
        numbers("radius", 2, offsetof(SwarmParams, radius_x), "x,y"),
        numbers("rate", 2, offsetof(SwarmParams, rate_x), "x,y"),
        numbers("damping", 1, offsetof(SwarmParams, damping), "factor"),
        numbers("inertia", 1, offsetof(SwarmParams, inertia), "divisor"),
        {"count", 1, offsetof(SwarmParams, count), true, 0.0f, static_cast<float>(MAX_BALLS), "balls"},
    }},
    {RECORD_MASK, "mask", 1, {
        numbers("rates", 4, offsetof(MaskParams, rate_tl), "top left,bottom left,top right,bottom right"),
    }},
    {RECORD_COPY, "copy", 4, {
        wholes("src", 4, offsetof(CopyParams, src_x0), "x0,y0,x1,y1"),
        wholes("dst", 4, offsetof(CopyParams, dst_x0), "x0,y0,x1,y1"),
        numbers("src_move", 2, offsetof(CopyParams, src_move_x), "x,y"),
        numbers("dst_move", 2, offsetof(CopyParams, dst_move_x), "x,y"),
    }},
    {RECORD_WEIGHTED_COPY, "weighted-copy", 7, {
        wholes("src", 4, offsetof(CopyParams, src_x0), "x0,y0,x1,y1"),
        wholes("dst", 4, offsetof(CopyParams, dst_x0), "x0,y0,x1,y1"),
        numbers("src_move", 2, offsetof(CopyParams, src_move_x), "x,y"),
        numbers("dst_move", 2, offsetof(CopyParams, dst_move_x), "x,y"),
        numbers("weight", 2, offsetof(WeightedCopyParams, weight_start), "start,change"),
        numbers("wave1", 2, offsetof(WeightedCopyParams, wave1_amplitude), "amplitude,frequency"),
        numbers("wave2", 2, offsetof(WeightedCopyParams, wave2_amplitude), "amplitude,frequency"),
    }},
};

// -- What the effects need of their pictures
// Each rule mirrors the checks its effect makes at every render (and the
// null pictures it would not check). A picture is described as the effect's
// messages do: its size and "8-bit" or "truecolor".
bool clut(const Bitmap* b) { return b != nullptr && b->depth == DEPTH_CLUT; }
bool truecolor(const Bitmap* b) { return b != nullptr && b->depth == DEPTH_TRUECOLOR; }
bool sized(const Bitmap* b, std::int32_t width, std::int32_t height) {
    return b != nullptr && b->width == width && b->height == height;
}
bool same_size(const Bitmap* a, const Bitmap* b) { return a->width == b->width && a->height == b->height; }

bool refuse(CueFault* fault, CueField field, const char* expected) {
    *fault = {field, expected};
    return false;
}

bool background_zoom_fits(const CuePictures& p, CueFault* f) {
    if (!clut(p.src1) || !sized(p.src1, 128, 128)) return refuse(f, CUE_SRC1, "a 128x128 8-bit picture");
    if (!clut(p.src2) || !sized(p.src2, 128, 128)) return refuse(f, CUE_SRC2, "a 128x128 8-bit picture");
    if (!truecolor(p.dst) || p.dst->width > BACKGROUND_ZOOM_MAX_WIDTH) {
        return refuse(f, CUE_DST, "a truecolor picture at most 300 wide");
    }
    return true;
}

bool palette_fade_fits(const CuePictures& p, CueFault* f) {
    return clut(p.src1) || refuse(f, CUE_SRC1, "an 8-bit picture (its palette fades)");
}

// The warps read a 256x256 map through its palette and draw 8x8 blocks into
// the tile grid's 21 columns and 357 points.
bool warp_fits(const CuePictures& p, CueFault* f) {
    if (!clut(p.src1) || !sized(p.src1, 256, 256)) return refuse(f, CUE_SRC1, "a 256x256 8-bit map");
    const Bitmap* d = p.dst;
    if (d == nullptr || d->width / 8 + 1 > TILE_COLUMN_ENTRIES ||
        (d->width / 8 + 1) * (d->height / 8 + 1) > TILE_GRID_POINTS) {
        return refuse(f, CUE_DST, "a picture whose 8x8 blocks fit the tile grid (160x128 at most)");
    }
    return true;
}

// The combiners walk one whole 160x128 truecolor picture.
bool screen_sized(const Bitmap* b) { return truecolor(b) && b->width == 160 && b->height >= 128; }
bool combine_fits(const CuePictures& p, CueFault* f) {
    constexpr const char* SCREEN = "a 160x128 truecolor picture";
    if (!screen_sized(p.src1)) return refuse(f, CUE_SRC1, SCREEN);
    if (!screen_sized(p.src2)) return refuse(f, CUE_SRC2, SCREEN);
    if (!screen_sized(p.dst)) return refuse(f, CUE_DST, SCREEN);
    return true;
}

bool clear_fits(const CuePictures& p, CueFault* f) {
    return p.src1 != nullptr || refuse(f, CUE_SRC1, "a picture to clear");
}

bool blur_fits(const CuePictures& p, CueFault* f) {
    if (!truecolor(p.src1)) return refuse(f, CUE_SRC1, "a truecolor picture");
    if (!truecolor(p.dst) || p.dst->width != p.src1->width || p.dst->height < p.src1->height) {
        return refuse(f, CUE_DST, "a truecolor picture as wide as src1 and at least as high");
    }
    return true;
}

bool zoomrotator_fits(const CuePictures& p, CueFault* f) {
    if (p.src1 == nullptr || p.src1->width != 128 || p.src1->height < 128) {
        return refuse(f, CUE_SRC1, "a picture 128 wide and at least 128 high");
    }
    if (p.dst == nullptr || p.dst->width > ZOOMROTATOR_MAX_SIDE || p.dst->height > ZOOMROTATOR_MAX_SIDE ||
        (truecolor(p.src1) && clut(p.dst))) {
        return refuse(f, CUE_DST, "a picture at most 160x160, truecolor unless src1 is 8-bit");
    }
    return true;
}

bool copy_fits(const CuePictures& p, CueFault* f) {
    if (p.src1 == nullptr) return refuse(f, CUE_SRC1, "a picture to copy from");
    if (p.dst == nullptr || (truecolor(p.src1) && clut(p.dst))) {
        return refuse(f, CUE_DST, "a picture to copy into, truecolor unless src1 is 8-bit");
    }
    return true;
}

bool copy_blending_fits(const CuePictures& p, CueFault* f) {
    if (!clut(p.src1)) return refuse(f, CUE_SRC1, "an 8-bit picture");
    if (!truecolor(p.dst)) return refuse(f, CUE_DST, "a truecolor picture");
    return true;
}

bool crossfade_fits(const CuePictures& p, CueFault* f) {
    if (!clut(p.src1)) return refuse(f, CUE_SRC1, "an 8-bit picture");
    if (!clut(p.src2) || !same_size(p.src1, p.src2)) return refuse(f, CUE_SRC2, "an 8-bit picture of src1's size");
    if (!truecolor(p.dst)) return refuse(f, CUE_DST, "a truecolor picture");
    return true;
}

bool plane_fits(const CuePictures& p, CueFault* f) {
    if (!clut(p.src1) || !sized(p.src1, 256, 256)) return refuse(f, CUE_SRC1, "a 256x256 8-bit fire texture");
    if (!clut(p.dst) || p.dst->height > MAX_VIEWPORT_ROWS) {
        return refuse(f, CUE_DST, "an 8-bit picture at most 1024 high");
    }
    return true;
}

bool mask_fade_fits(const CuePictures& p, CueFault* f) {
    if (p.src1 == nullptr) return refuse(f, CUE_SRC1, "a picture to lay over src2");
    if (!truecolor(p.src2) || !same_size(p.src1, p.src2)) return refuse(f, CUE_SRC2, "a truecolor picture of src1's size");
    if (!truecolor(p.dst) || !same_size(p.src1, p.dst)) return refuse(f, CUE_DST, "a truecolor picture of src1's size");
    return true;
}

bool anything_fits(const CuePictures&, CueFault*) { return true; }

constexpr ScriptEffect EFFECTS[] = {
    {&BACKGROUND_ZOOM, RECORD_BACKGROUND_ZOOM, background_zoom_fits},
    {&PALADJUST, RECORD_PALETTE_FADE, palette_fade_fits},
    {&TWIRL, RECORD_NONE, warp_fits},
    {&WOBBLE, RECORD_NONE, warp_fits},
    {&RIPPLE, RECORD_NONE, warp_fits},
    {&ADD_COMBINE, RECORD_NONE, combine_fits},
    {&ZOOMROTATOR, RECORD_ZOOMROTATOR, zoomrotator_fits},
    {&SUB_WRAP_COMBINE, RECORD_NONE, combine_fits},
    {&CLEAR_PICTURE, RECORD_NONE, clear_fits},
    {&SIMPLEBLUR, RECORD_NONE, blur_fits},
    {&COPY_CON, RECORD_COPY, copy_fits},
    {&COPYADD, RECORD_COPY, copy_fits},
    {&COPYTRANS, RECORD_WEIGHTED_COPY, copy_blending_fits},
    {&COPY_XFADE, RECORD_WEIGHTED_COPY, crossfade_fits},
    {&PLANE_3D, RECORD_CAMERA, plane_fits},
    {&FADEM, RECORD_MASK, mask_fade_fits},
    // The swarm draws into a truecolor dst, or nothing.
    {&SWARM, RECORD_SWARM, anything_fits},
};

// -- Values over every time a frame can reach
// A cue renders at any elapsed time from 0 to LATEST_TIME - start, so the
// time fraction t of an effect runs from 0 to this (a late frame, or one
// caught up by a seek, sees more than 1).
double latest_fraction(const ScriptCue& cue) {
    return (static_cast<double>(LATEST_TIME) - cue.start) / (static_cast<double>(cue.end) - cue.start);
}

// The background zoom turns zoom factors into source coordinates of a
// 128x128 picture, 300 columns or rows at most, which must stay within the
// int range: with a factor of at most this (and the drift within 1000), a
// coordinate stays below 1.4 x 10^9. Its fade tables take t x 255 and the
// brightness x 255 as ints too, which a cue of at least 0.001 s keeps below
// 5.5 x 10^8.
constexpr double LARGEST_ZOOM = 1000000.0;

// The largest factor a zoom reaches from `from` to `to` at fractions 0..t:
// factors below 1 are mirrored above it (2 - z), so the factor is
// |z - 1| + 1, largest at one end of the way.
double reach(float from, float to, double t) {
    const double end = static_cast<double>(from) + t * (static_cast<double>(to) - from);
    return std::max(std::fabs(from - 1.0), std::fabs(end - 1.0)) + 1.0;
}

bool zoom_reach_fits(const ScriptCue& cue, const ScriptRecord& record, int* field, std::string* message) {
    const BackgroundZoomParams& p = record.values.background_zoom;
    const double t = latest_fraction(cue);
    const float pairs[2][2] = {{p.zoom1_from, p.zoom1_to}, {p.zoom2_from, p.zoom2_to}};
    for (int i = 0; i < 2; ++i) {
        const double z = reach(pairs[i][0], pairs[i][1], t);
        if (z <= LARGEST_ZOOM) continue;
        char text[320];
        std::snprintf(text, sizeof text,
                      "expected a zoom%d that changes less over this %.6g s cue: a frame played late (up to "
                      "demo time 2147 s) would see a factor of %.3g, and at most %.0f can be drawn",
                      i + 1, (static_cast<double>(cue.end) - cue.start) / 1e6, z, LARGEST_ZOOM);
        *field = i;
        *message = text;
        return false;
    }
    return true;
}

bool fail(ScriptFault* fault, TextPlace place, std::string message) {
    *fault = {place, std::move(message)};
    return false;
}

}  // namespace

const RecordShape* record_shape(RecordKind kind) {
    for (const RecordShape& shape : SHAPES) {
        if (shape.kind == kind) return &shape;
    }
    return nullptr;
}

const RecordShape* record_shape_named(const std::string& name) {
    for (const RecordShape& shape : SHAPES) {
        if (name == shape.name) return &shape;
    }
    return nullptr;
}

std::string record_kind_names() {
    std::string names;
    for (const RecordShape& shape : SHAPES) names += (names.empty() ? "" : ", ") + std::string(shape.name);
    return names;
}

std::span<const ScriptEffect> script_effects() { return EFFECTS; }

const ScriptEffect* script_effect_named(const std::string& name) {
    for (const ScriptEffect& e : EFFECTS) {
        if (name == e.effect->name) return &e;
    }
    return nullptr;
}

const ScriptEffect* script_effect_of(EffectRender render) {
    for (const ScriptEffect& e : EFFECTS) {
        if (e.effect->render == render) return &e;
    }
    return nullptr;
}

const ScriptPicture* script_picture(const ScriptModel& model, PictureId id) {
    for (const ScriptPicture& p : model.pictures) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

bool good_name(const std::string& name) {
    if (name.empty() || name.size() > 32 || name == "-") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

bool good_picture_file(const std::string& file, std::string* why) {
    *why = "a file inside the data folder: a relative path such as gfx/black.pcx, without \"..\"";
    if (file.empty() || file.size() > 200 || file[0] == '/') return false;
    std::size_t from = 0;
    while (from <= file.size()) {
        std::size_t slash = file.find('/', from);
        if (slash == std::string::npos) slash = file.size();
        const std::string part = file.substr(from, slash - from);
        if (part.empty() || part == "." || part == "..") return false;
        from = slash + 1;
    }
    return std::all_of(file.begin(), file.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.' || c == '/';
    });
}

bool check_script(const ScriptModel& model, ScriptFault* fault) {
    if (model.tracks.size() > static_cast<std::size_t>(MAX_TRACKS)) {
        return fail(fault, model.tracks[MAX_TRACKS].place, "expected at most 63 tracks");
    }
    // Scenes in order of their starts, within the show.
    for (std::size_t i = 0; i < model.scenes.size(); ++i) {
        const ScriptScene& s = model.scenes[i];
        if (s.start >= SHOW_LENGTH) return fail(fault, s.place, "expected a scene that starts before 185 s");
        if (i > 0 && s.start <= model.scenes[i - 1].start) {
            return fail(fault, s.place,
                        "expected scenes in order of their starts: this one starts at " + seconds_text(s.start) +
                            " s, not after the one before (" + seconds_text(model.scenes[i - 1].start) + " s)");
        }
    }

    int plane_track = -1;
    for (std::size_t t = 0; t < model.tracks.size(); ++t) {
        const ScriptTrack& track = model.tracks[t];
        for (std::size_t i = 0; i < track.cues.size(); ++i) {
            const ScriptCue& cue = track.cues[i];
            if (cue.end - cue.start < SHORTEST_CUE) {
                return fail(fault, cue.places[CUE_END],
                            "expected an end at least 0.001 s after the start (" + seconds_text(cue.start) +
                                " s), found " + seconds_text(cue.end) + " s");
            }
            // The player initialises an entry before it renders it only when
            // its init time has come by its start.
            if (cue.init > cue.start) {
                return fail(fault, cue.places[CUE_INIT],
                            "expected an init time no later than the start (" + seconds_text(cue.start) +
                                " s), found " + seconds_text(cue.init) + " s");
            }
            if (i > 0 && cue.start < track.cues[i - 1].end) {
                return fail(fault, cue.places[CUE_START],
                            "expected the cues of a track in time order: this one starts at " +
                                seconds_text(cue.start) + " s, before the one above ends (" +
                                seconds_text(track.cues[i - 1].end) + " s)");
            }
            const RecordKind wanted = cue.effect->record;
            const RecordKind given = cue.record >= 0 ? model.records[cue.record].kind : RECORD_NONE;
            if (wanted != given) {
                const std::string effect = cue.effect->effect->name;
                return fail(fault, cue.places[CUE_RECORD],
                            wanted == RECORD_NONE
                                ? "expected - (" + effect + " takes no record)"
                                : "expected a " + std::string(record_shape(wanted)->name) + " record for " + effect +
                                      (given == RECORD_NONE ? ", found none"
                                                            : ", found a " + std::string(record_shape(given)->name) +
                                                                  " record"));
            }
            if (wanted == RECORD_BACKGROUND_ZOOM) {
                int field = 0;
                std::string message;
                if (!zoom_reach_fits(cue, model.records[cue.record], &field, &message)) {
                    return fail(fault, cue.places[CUE_RECORD], message);
                }
            }
            // The 3D plane's entries share one mesh, which each one's init
            // makes and done releases: on one track they take turns.
            if (cue.effect->effect == &PLANE_3D) {
                if (plane_track >= 0 && plane_track != static_cast<int>(t)) {
                    return fail(fault, cue.places[CUE_EFFECT],
                                "expected every 3D plane cue on one track (they share one plane); an earlier "
                                "track has one");
                }
                plane_track = static_cast<int>(t);
            }
        }
    }
    return true;
}

bool check_script_pictures(const ScriptModel& model, const Bitmap* const* pictures, ScriptFault* fault) {
    auto describe = [&](PictureId id) -> std::string {
        const Bitmap* b = id >= 0 && id < PICTURE_SLOTS ? pictures[id] : nullptr;
        if (b == nullptr) return "none";
        const ScriptPicture* line = script_picture(model, id);
        char text[96];
        std::snprintf(text, sizeof text, "%s (%dx%d %s)", line != nullptr ? line->name.c_str() : "?",
                      static_cast<int>(b->width), static_cast<int>(b->height),
                      b->depth == DEPTH_CLUT ? "8-bit" : "truecolor");
        return text;
    };
    for (const ScriptTrack& track : model.tracks) {
        for (const ScriptCue& cue : track.cues) {
            auto picture = [&](PictureId id) -> const Bitmap* {
                return id >= 0 && id < PICTURE_SLOTS ? pictures[id] : nullptr;
            };
            const CuePictures given = {picture(cue.src1), picture(cue.src2), picture(cue.dst)};
            CueFault found = {CUE_SRC1, ""};
            if (cue.effect->pictures_fit(given, &found)) continue;
            const char* role = found.field == CUE_SRC1 ? "src1" : found.field == CUE_SRC2 ? "src2" : "dst";
            const PictureId id = found.field == CUE_SRC1 ? cue.src1 : found.field == CUE_SRC2 ? cue.src2 : cue.dst;
            return fail(fault, cue.places[found.field],
                        std::string("expected ") + found.message + " as " + cue.effect->effect->name + "'s " + role +
                            ", found " + describe(id));
        }
    }
    return true;
}
