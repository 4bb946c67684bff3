// The inspector's content, read from the player's cursors (the entry each
// track is on), the tracks' entries before and after them, the slot table
// and the entries' parameter records. What each picture holds is worked out
// from the script: the entries a frame renders are the tracks' current ones
// whose start has come, and an entry before a cursor last drew just before
// its end. The values that move are worked out as the effects work them out,
// from the same records and times, through the effects' own functions where
// they have them. Module-wide: the show, each track's first entry, the
// inspection handed out and the headless pictures' schedule.
#include "app/inspector.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/output_file.h"
#include "core/display.h"
#include "core/fatal.h"
#include "core/player.h"
#include "effects/background_zoom.h"
#include "effects/copy.h"
#include "effects/crossfade.h"
#include "effects/fades.h"
#include "effects/paladjust.h"
#include "effects/plane3d.h"
#include "effects/swarm.h"
#include "effects/zoomrotator.h"
#include "kernels/numbers/truncate.h"
#include "pictures/bitmap.h"
#include "platform/inspector/inspector_view.h"
#include "platform/png/png_writer.h"

namespace {

constexpr int CUES_AHEAD = 3;

struct InspectorState {
    Show show = {};
    const OverlayFont* (*font)() = nullptr;
    // Each track's first entry, kept without allocating: setting the
    // inspector up changes nothing of what the show allocates.
    TimelineEntry* first_entries[MAX_TRACKS] = {};
    int track_count = 0;
    bool script_described = false;
    Inspection inspection;
};
InspectorState state;

// Effects that change a source of theirs in place, and what they change.
struct InPlaceChange {
    EffectRender render;
    const char* what;
};
const InPlaceChange IN_PLACE_CHANGES[] = {
    {paladjust_render, "palette"},
    {plane3d_render, "fire"},
};

const char* in_place_change(EffectRender render) {
    for (const InPlaceChange& c : IN_PLACE_CHANGES) {
        if (c.render == render) return c.what;
    }
    return nullptr;
}

const char* name_of(const TimelineEntry& e) {
    return state.show.effect_name != nullptr ? state.show.effect_name(e.render) : "?";
}

InspectedCue cue_of(const TimelineEntry& e) {
    return {name_of(e), e.src1, e.src2, e.dst, e.start, e.end, ""};
}

// Whether the track's current entry was rendered in the frame shown.
bool rendered_now(const TimelineEntry* e) { return e->init_time != END_OF_TRACK && demo_time >= e->start; }

std::string number(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// ---- the moving values of each effect's record

// Progress as the background zoom and the 3D plane have it: in double,
// handed on in single.
float progress_double(std::int32_t elapsed, std::int32_t duration) {
    return static_cast<float>(static_cast<double>(elapsed) * (1.0 / static_cast<double>(duration)));
}

std::string background_zoom_values(const void* params, std::int32_t elapsed, std::int32_t duration) {
    const auto& p = *static_cast<const BackgroundZoomParams*>(params);
    const float t = progress_double(elapsed, duration);
    auto fold = [](float z) { return z < 1.0f ? (1.0f - z) + 1.0f : z; };
    const float z1 = fold(p.zoom1_from + t * (p.zoom1_to - p.zoom1_from));
    const float z2 = fold(p.zoom2_from + t * (p.zoom2_to - p.zoom2_from));
    const float bright = p.bright_from + t * (p.bright_to - p.bright_from);
    return number("zoom %.2f", z1) + number(" and %.2f", z2) + number("  bright %.2f", bright);
}

std::string paladjust_values(const void* params, std::int32_t elapsed, std::int32_t duration) {
    const auto& p = *static_cast<const PaladjustParams*>(params);
    float t = static_cast<float>(elapsed) * (1.0f / static_cast<float>(duration));
    t = t > 1.0f ? 1.0f : !(t >= 0.0f) ? 0.0f : t;
    return number("level %.2f", p.from_level + t * (p.to_level - p.from_level));
}

std::string zoomrotator_values(const void* params, std::int32_t elapsed, std::int32_t duration) {
    const auto& p = *static_cast<const ZoomrotatorParams*>(params);
    const double td = static_cast<double>(
        static_cast<float>(static_cast<double>(elapsed) * (1.0 / static_cast<double>(duration))));
    const float angle = p.angle_base + p.angle_swing * static_cast<float>(std::cos(td * p.angle_cycles * 6.28));
    const float zoom = p.zoom_base + p.zoom_swing * static_cast<float>(std::cos(td * p.zoom_cycles * 6.28));
    return number("zoom %.2f", zoom) + number("  angle %.1f deg", angle);
}

std::string block_values(const CopyParams& p, float t, const Bitmap* src, const Bitmap* dst) {
    if (src == nullptr || dst == nullptr) return "";
    CopyBlock b;
    if (!copy_rectangle(p, t, src->width, src->height, dst->width, dst->height, &b) || b.w == 0 || b.h == 0) {
        return "nothing to copy";
    }
    char text[80];
    std::snprintf(text, sizeof text, "from %d,%d to %d,%d size %dx%d", b.sx, b.sy, b.dx, b.dy, b.w, b.h);
    return text;
}

std::string mask_values(const void* params, std::int32_t elapsed, std::int32_t duration) {
    const auto& p = *static_cast<const MaskParams*>(params);
    const float t = static_cast<float>(elapsed * (1.0 / duration));
    const float amplitude = 127.0f * static_cast<float>(std::sin(3.14 * static_cast<double>(t)));
    auto weight = [&](float rate) {
        return trunc_to_int((127.0f - amplitude) + amplitude * std::sin(t * rate) + 127.0f);
    };
    char text[80];
    std::snprintf(text, sizeof text, "mask %d %d %d %d", weight(p.rate_tl), weight(p.rate_tr), weight(p.rate_bl),
                  weight(p.rate_br));
    return text;
}

std::string camera_values(const void* params, std::int32_t elapsed, std::int32_t duration) {
    const CameraPose pose = camera_pose(*static_cast<const CameraWaypoint*>(params),
                                        static_cast<float>(elapsed * (1.0 / duration)));
    char text[96];
    std::snprintf(text, sizeof text, "camera %.0f,%.0f,%.0f turn %d,%d,%d", pose.x, pose.y, pose.z, pose.rot_x,
                  pose.rot_y, pose.rot_z);
    return text;
}

}  // namespace

std::string cue_values(const TimelineEntry& e, std::int32_t now) {
    const std::int32_t elapsed = now - e.start;
    const std::int32_t duration = e.end - e.start;
    if (duration <= 0) return "";
    std::string values = number("t %.2f", elapsed / static_cast<double>(duration));
    std::string more;
    if (e.params == nullptr) return values;
    const Bitmap* src1 = e.src1 >= 0 && e.src1 < PICTURE_SLOTS ? picture_slots[e.src1] : nullptr;
    const Bitmap* dst = e.dst >= 0 && e.dst < PICTURE_SLOTS ? picture_slots[e.dst] : nullptr;
    if (e.render == background_zoom_render) {
        more = background_zoom_values(e.params, elapsed, duration);
    } else if (e.render == paladjust_render) {
        more = paladjust_values(e.params, elapsed, duration);
    } else if (e.render == zoomrotator_render) {
        more = zoomrotator_values(e.params, elapsed, duration);
    } else if (e.render == CopyCon_render || e.render == Copyadd_render) {
        more = block_values(*static_cast<const CopyParams*>(e.params), copy_time(elapsed, duration), src1, dst);
    } else if (e.render == Copytrans_render || e.render == CopyXfade_render) {
        const auto& p = *static_cast<const WeightedCopyParams*>(e.params);
        const float t = copy_time(elapsed, duration);
        more = number("weight %.2f", copy_weight(p, t, elapsed)) + "  " + block_values(p.rectangle, t, src1, dst);
    } else if (e.render == fadem_render) {
        more = mask_values(e.params, elapsed, duration);
    } else if (e.render == plane3d_render) {
        more = camera_values(e.params, elapsed, duration);
    } else if (e.render == swarm_render) {
        more = "balls " + std::to_string(static_cast<const SwarmParams*>(e.params)->count);
    }
    return more.empty() ? values : values + "  " + more;
}

namespace {

// What a work picture holds: the last track whose entry wrote it in this
// frame; else the entry that wrote it last, before its track moved on; else
// nothing yet.
void describe_work_picture(InspectedPicture* p) {
    const TimelineEntry* writer = nullptr;
    int writer_track = -1, writers = 0;
    const TimelineEntry* left = nullptr;
    int left_track = -1;
    for (int t = 0; t < state.track_count; ++t) {
        const TimelineEntry* cursor = state.show.tracks[t];
        if (rendered_now(cursor) && cursor->dst == p->id) {
            writer = cursor;
            writer_track = t;
            ++writers;
        }
        for (const TimelineEntry* e = state.first_entries[t]; e < cursor; ++e) {
            if (e->dst == p->id && (left == nullptr || e->end >= left->end)) {
                left = e;
                left_track = t;
            }
        }
    }
    // Short, for a thumbnail's label: "Copy blending t10 +4" (four tracks
    // before it wrote it too), "Zoomrotator t2 to 135.00".
    if (writer != nullptr) {
        p->state = PictureState::WRITTEN_NOW;
        p->drawn_now = true;
        p->holds = std::string(name_of(*writer)) + " t" + std::to_string(writer_track);
        if (writers > 1) p->holds += " +" + std::to_string(writers - 1);
    } else if (left != nullptr) {
        p->state = PictureState::LEFT;
        p->holds = std::string(name_of(*left)) + " t" + std::to_string(left_track) + " to " + inspector_seconds(left->end);
    } else {
        p->state = PictureState::UNUSED;
        p->holds = "not drawn yet";
    }
}

// A file picture: its file, and what a playing entry changes of it.
void describe_file_picture(InspectedPicture* p) {
    p->state = PictureState::FILE;
    p->holds = state.show.file_name != nullptr ? state.show.file_name(p->id) : "a file";
    for (int t = 0; t < state.track_count; ++t) {
        const TimelineEntry* e = state.show.tracks[t];
        const char* what = rendered_now(e) ? in_place_change(e->render) : nullptr;
        if (what != nullptr && e->src1 == p->id) {
            p->holds += std::string("; ") + what + ": " + name_of(*e) + " t" + std::to_string(t);
            p->drawn_now = true;
        }
    }
}

bool add_picture(int id, std::vector<int>* seen) {
    if (id < 0 || id >= PICTURE_SLOTS || picture_slots[id] == nullptr) return false;
    if (std::find(seen->begin(), seen->end(), id) != seen->end()) return false;
    seen->push_back(id);
    const Bitmap* b = picture_slots[id];
    InspectedPicture p;
    p.id = id;
    p.width = b->width;
    p.height = b->height;
    p.clut = b->depth != DEPTH_TRUECOLOR;
    p.indices = p.clut ? static_cast<const std::uint8_t*>(b->pixels) : nullptr;
    p.words = p.clut ? nullptr : static_cast<const std::uint32_t*>(b->pixels);
    p.palette = p.clut ? b->palette : nullptr;
    p.state = PictureState::UNUSED;
    p.drawn_now = false;
    if (id >= FILE_PICTURES) {
        describe_work_picture(&p);
    } else {
        describe_file_picture(&p);
    }
    state.inspection.pictures.push_back(p);
    return true;
}

// What does not change from frame to frame: the script, its effects and the scenes.
void describe_script() {
    Inspection& in = state.inspection;
    in.show_length = SHOW_LENGTH;
    in.script.clear();
    in.effects.clear();
    for (int t = 0; t < state.track_count; ++t) {
        for (const TimelineEntry* e = state.first_entries[t]; e->init_time != END_OF_TRACK; ++e) {
            const std::string name = name_of(*e);
            auto found = std::find(in.effects.begin(), in.effects.end(), name);
            if (found == in.effects.end()) found = in.effects.insert(in.effects.end(), name);
            in.script.push_back({t, e->start, e->end, static_cast<int>(found - in.effects.begin())});
        }
    }
    in.scenes.clear();
    for (int i = 0; i < state.show.scene_count; ++i) in.scenes.push_back({state.show.scenes[i].start, state.show.scenes[i].name});
}

// ---- headless pictures

struct ShotSchedule {
    std::string dir;
    std::vector<double> times;
    std::size_t next = 0;
    int width = 0;
    int height = 0;
    int screen_scale = 1;
};
ShotSchedule shots;

// The inspection of the frame shown now, rebuilt at each call.
const Inspection* inspect_frame() {
    const auto began = std::chrono::steady_clock::now();
    Inspection& in = state.inspection;
    if (!state.script_described) {
        describe_script();
        state.script_described = true;
    }
    in.time = demo_time;
    in.paused = paused;
    in.font = state.font != nullptr ? state.font() : nullptr;

    in.tracks.clear();
    for (int t = 0; t < state.track_count; ++t) {
        const TimelineEntry* e = state.show.tracks[t];
        InspectedTrack track;
        track.has_cue = e->init_time != END_OF_TRACK;
        track.playing = rendered_now(e);
        if (track.has_cue) {
            track.now = cue_of(*e);
            if (track.playing) track.now.values = cue_values(*e, demo_time);
            for (const TimelineEntry* n = e + 1; n->init_time != END_OF_TRACK && track.next.size() < CUES_AHEAD; ++n) {
                track.next.push_back(cue_of(*n));
            }
        }
        in.tracks.push_back(track);
    }

    // The sixteen work pictures, then the files the entries of this frame
    // read or change, in id order.
    in.pictures.clear();
    std::vector<int> seen;
    for (int id = FILE_PICTURES; id < PICTURE_SLOTS; ++id) add_picture(id, &seen);
    std::vector<int> files;
    for (int t = 0; t < state.track_count; ++t) {
        const TimelineEntry* e = state.show.tracks[t];
        if (!rendered_now(e)) continue;
        for (int id : {e->src1, e->src2}) {
            if (id >= 0 && id < FILE_PICTURES) files.push_back(id);
        }
    }
    std::sort(files.begin(), files.end());
    for (int id : files) add_picture(id, &seen);
    in.build_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count();
    return &in;
}

bool schedule_shots(const std::string& dir, const std::vector<double>& times, int width, int height,
                              int screen_scale, std::string* error) {
    shots = ShotSchedule();
    shots.dir = dir;
    shots.times = times;
    shots.width = width;
    shots.height = height;
    shots.screen_scale = screen_scale;
    if (!make_folders(dir)) {
        *error = "Cannot create folder:" + dir;
        return false;
    }
    return true;
}

void take_due_shots(std::int32_t frame_time) {
    bool due = false;
    while (shots.next < shots.times.size() &&
           static_cast<double>(frame_time) >= std::round(shots.times[shots.next] * 1000000.0)) {
        ++shots.next;
        due = true;
    }
    if (!due) return;
    const Inspection* in = inspect_frame();
    const InspectorChoice none;
    const InspectorLayout layout = lay_out_inspector(shots.width, shots.height, shots.screen_scale, *in, none);
    std::vector<std::uint32_t> view(static_cast<std::size_t>(shots.width) * shots.height);
    // No cost on the picture: the same moment gives the same picture.
    draw_inspector(reinterpret_cast<std::uint8_t*>(view.data()), shots.width * 4, layout, *in, none, screen_pixels, -1);
    char name[48];
    std::snprintf(name, sizeof name, "/sixbit-inspector-%07.3fs.png", frame_time / 1e6);
    const std::string path = shots.dir + name;
    if (!write_png(path.c_str(), view.data(), shots.width, shots.height)) {
        remove_unfinished_output(path);
        fatal_error(("Cannot write:" + path).c_str());
    }
}

std::vector<double> shots_not_taken() {
    return std::vector<double>(shots.times.begin() + static_cast<std::ptrdiff_t>(shots.next), shots.times.end());
}

const Inspector INSPECTOR = {inspect_frame, schedule_shots, take_due_shots, shots_not_taken};

}  // namespace

const Inspector* inspector_setup(const Show& show, const OverlayFont* (*font)()) {
    state = InspectorState();
    state.show = show;
    state.font = font;
    for (TimelineEntry** cursor = show.tracks; *cursor != nullptr && state.track_count < MAX_TRACKS; ++cursor) {
        state.first_entries[state.track_count++] = *cursor;
    }
    return &INSPECTOR;
}
