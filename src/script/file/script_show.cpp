// The built-in tables as a model, and a model made into a show the player
// plays. Module-wide: the script show now playing and the file each picture
// slot holds.
#include "script/file/script_show.h"

#include <algorithm>
#include <cstring>

#include "core/player.h"
#include "kernels/kernels.h"
#include "pictures/bitmap.h"
#include "pictures/pcx.h"
#include "script/picture_files.h"

struct ScriptShow {
    ScriptModel model;
    // What the entries' params point at, one per record.
    std::vector<RecordValues> records;
    std::vector<std::vector<TimelineEntry>> tracks;
    std::vector<TimelineEntry*> cursors;  // closed by a null
    std::vector<Scene> scenes;
    std::vector<const Effect*> used;  // in the order of their first cues
    std::vector<std::string> files;   // by file picture id; "" where none
    std::vector<Bitmap*> read;        // pictures read for it, until they go into the slots
};

void ScriptShowDeleter::operator()(ScriptShow* show) const {
    for (Bitmap* b : show->read) {
        if (b != nullptr) release_bitmap(b);
    }
    delete show;
}

namespace {

ScriptShowPointer playing;
// The file each file picture slot was filled from by a script show.
std::string slot_files[FILE_PICTURES];

// The work pictures as the built-in show's script names them.
constexpr const char* WORK_PICTURE_NAMES[PICTURE_SLOTS - CLUT_128_PICTURES] = {
    "clut128a", "clut128b", "clut128c", "clut128d", "plane",  "clut160b", "clut160c", "clut160d",
    "rgb128a",  "rgb128b",  "rgb128c",  "rgb128d",  "screen", "layer",    "trails",   "rgb160d",
};

// The shapes of the work pictures, for the checks before they are made.
Bitmap work_shape(PictureId id) {
    const bool truecolor = id >= TRUECOLOR_128_PICTURES;
    const bool wide = (id >= CLUT_160_PICTURES && id < TRUECOLOR_128_PICTURES) || id >= TRUECOLOR_160_PICTURES;
    return {wide ? 160 : 128, 128, truecolor ? DEPTH_TRUECOLOR : DEPTH_CLUT, nullptr, nullptr, nullptr};
}

std::size_t record_size(RecordKind kind) {
    switch (kind) {
        case RECORD_BACKGROUND_ZOOM: return sizeof(BackgroundZoomParams);
        case RECORD_PALETTE_FADE: return sizeof(PaladjustParams);
        case RECORD_ZOOMROTATOR: return sizeof(ZoomrotatorParams);
        case RECORD_CAMERA: return sizeof(CameraWaypoint);
        case RECORD_SWARM: return sizeof(SwarmParams);
        case RECORD_MASK: return sizeof(MaskParams);
        case RECORD_COPY: return sizeof(CopyParams);
        case RECORD_WEIGHTED_COPY: return sizeof(WeightedCopyParams);
        default: return 0;
    }
}

// "gfx/black.pcx" -> "black".
std::string file_stem(const std::string& file) {
    std::size_t slash = file.rfind('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The Show functions of the script show now playing.
void script_prepare() { prepare_effects(playing->used); }

void script_reset() {
    player_reset();
    reset_pictures();
    reset_effects(playing->used);
}

const char* script_file_name(PictureId id) {
    return id >= 0 && id < FILE_PICTURES ? playing->files[static_cast<std::size_t>(id)].c_str() : "";
}

const char* script_effect_name(EffectRender render) {
    for (const Effect* e : playing->used) {
        if (e->render == render) return e->name;
    }
    return "?";
}

Show show_of(ScriptShow& s) {
    return {s.cursors.data(),
            script_prepare,
            script_reset,
            script_file_name,
            script_effect_name,
            s.scenes.data(),
            static_cast<int>(s.scenes.size()),
            BAND_RUNS_PAY ? band_effect : nullptr};
}

// The file pictures of the slot table as the show wants them: its own in,
// any other file out.
void fill_slots(ScriptShow& s) {
    for (PictureId id = 0; id < FILE_PICTURES; ++id) {
        const std::size_t i = static_cast<std::size_t>(id);
        if (s.read[i] != nullptr) {
            set_file_picture(id, s.read[i]);
            s.read[i] = nullptr;
            slot_files[i] = s.files[i];
        } else if (picture_slots[id] != nullptr && (s.files[i].empty() || slot_files[i] != s.files[i])) {
            set_file_picture(id, nullptr);
            slot_files[i].clear();
        }
    }
    use_picture_files(script_file_name);
}

}  // namespace

ScriptModel builtin_script_model() {
    ScriptModel model;
    for (PictureId id = 0; id < FILE_PICTURES; ++id) {
        ScriptPicture p;
        p.id = id;
        p.file = picture_file(id);
        p.name = file_stem(p.file);
        model.pictures.push_back(p);
    }
    for (PictureId id = CLUT_128_PICTURES; id < PICTURE_SLOTS; ++id) {
        ScriptPicture p;
        p.id = id;
        p.name = WORK_PICTURE_NAMES[id - CLUT_128_PICTURES];
        model.pictures.push_back(p);
    }
    const Show show = sixbit_show();
    for (int i = 0; i < show.scene_count; ++i) model.scenes.push_back({show.scenes[i].start, show.scenes[i].name, {}});

    // Each record's kind is that of the effects whose entries name it.
    const std::span<const NamedRecord> names = show_record_names();
    for (const NamedRecord& named : names) {
        ScriptRecord record;
        record.name = named.name;
        for (TimelineEntry** t = show.tracks; *t != nullptr && record.kind == RECORD_NONE; ++t) {
            for (const TimelineEntry* e = *t; e->init_time != END_OF_TRACK; ++e) {
                if (e->params == named.record) record.kind = script_effect_of(e->render)->record;
            }
        }
        std::memcpy(&record.values, named.record, record_size(record.kind));
        model.records.push_back(record);
    }
    int track_number = 0;
    for (TimelineEntry** t = show.tracks; *t != nullptr; ++t, ++track_number) {
        ScriptTrack track;
        track.title = show_track_title(track_number);
        for (const TimelineEntry* e = *t; e->init_time != END_OF_TRACK; ++e) {
            ScriptCue cue;
            cue.init = e->init_time;
            cue.start = e->start;
            cue.end = e->end;
            cue.effect = script_effect_of(e->render);
            cue.src1 = e->src1;
            cue.src2 = e->src2;
            cue.dst = e->dst;
            for (std::size_t r = 0; r < names.size(); ++r) {
                if (names[r].record == e->params) cue.record = static_cast<int>(r);
            }
            track.cues.push_back(cue);
        }
        model.tracks.push_back(std::move(track));
    }
    return model;
}

ScriptShowPointer make_script_show(const ScriptModel& model, ScriptFault* fault) {
    ScriptShowPointer s(new ScriptShow);
    s->model = model;
    s->files.assign(FILE_PICTURES, std::string());
    s->read.assign(FILE_PICTURES, nullptr);
    for (const ScriptPicture& p : model.pictures) {
        if (p.id >= 0 && p.id < FILE_PICTURES) s->files[static_cast<std::size_t>(p.id)] = p.file;
    }
    s->records.reserve(model.records.size());
    for (const ScriptRecord& r : model.records) s->records.push_back(r.values);
    for (const ScriptScene& scene : s->model.scenes) s->scenes.push_back({scene.start, scene.name.c_str()});

    // The pictures the cues name: work pictures by their shapes, file
    // pictures from the slot table when it holds the same file, otherwise
    // read now.
    Bitmap work[PICTURE_SLOTS - CLUT_128_PICTURES];
    const Bitmap* pictures[PICTURE_SLOTS] = {};
    for (PictureId id = CLUT_128_PICTURES; id < PICTURE_SLOTS; ++id) {
        work[id - CLUT_128_PICTURES] = work_shape(id);
        pictures[id] = &work[id - CLUT_128_PICTURES];
    }
    for (const ScriptTrack& track : model.tracks) {
        for (const ScriptCue& cue : track.cues) {
            for (PictureId id : {cue.src1, cue.src2, cue.dst}) {
                if (id < 0 || id >= FILE_PICTURES || pictures[id] != nullptr) continue;
                const std::size_t i = static_cast<std::size_t>(id);
                if (picture_slots[id] != nullptr && slot_files[i] == s->files[i]) {
                    pictures[id] = picture_slots[id];
                    continue;
                }
                PcxDecoded decoded = read_pcx_file(s->files[i].c_str());
                if (decoded.picture == nullptr) {
                    const ScriptPicture* line = script_picture(model, id);
                    *fault = {line->file_place, std::string("expected a PCX picture the program can read, found ") +
                                                    decoded.fault + s->files[i]};
                    return nullptr;
                }
                s->read[i] = decoded.picture;
                pictures[id] = decoded.picture;
            }
        }
    }
    if (!check_script_pictures(model, pictures, fault)) return nullptr;

    // The entries, each track closed by its end marker.
    for (const ScriptTrack& track : model.tracks) {
        std::vector<TimelineEntry> entries;
        for (const ScriptCue& cue : track.cues) {
            const Effect* e = cue.effect->effect;
            void* params = cue.record >= 0 ? &s->records[static_cast<std::size_t>(cue.record)] : nullptr;
            entries.push_back({cue.init, cue.start, cue.end, e->init, e->render, e->done, cue.src1, cue.src2, cue.dst,
                               params, 0});
            if (std::find(s->used.begin(), s->used.end(), e) == s->used.end()) s->used.push_back(e);
        }
        entries.push_back({END_OF_TRACK, 0, 0, nullptr, nullptr, nullptr, NO_PICTURE, NO_PICTURE, NO_PICTURE,
                           nullptr, 0});
        s->tracks.push_back(std::move(entries));
    }
    for (std::vector<TimelineEntry>& entries : s->tracks) s->cursors.push_back(entries.data());
    s->cursors.push_back(nullptr);
    return s;
}

Show start_script_show(ScriptShowPointer show) {
    fill_slots(*show);
    playing = std::move(show);
    return show_of(*playing);
}

Show replace_script_show(ScriptShowPointer show, Stage stage) {
    stage.tracks = show->cursors.data();
    stage.reset = script_reset;
    stage.scenes = show->scenes.data();
    stage.scene_count = static_cast<int>(show->scenes.size());
    // The old show's entries are finished while it is still here; then its
    // pictures and tracks give way.
    player_replace_show(stage);
    fill_slots(*show);
    playing = std::move(show);
    prepare_effects(playing->used);
    return show_of(*playing);
}

std::span<const Scene> script_show_scenes(const ScriptShow& show) { return show.scenes; }
