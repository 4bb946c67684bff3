// A show's script as data: what a script file says (its pictures, scenes,
// parameter records and tracks of cues), each part with the place in the
// text it came from, so that every check can name a line and a column. The
// words a file may use (effects, record kinds and their fields) and the
// checks that keep every effect within what it can take safely are here too.
#pragma once

#include <array>
#include <span>
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/slots.h"
#include "script/effect_records.h"

// Where something stands in a script's text, both counted from 1; line 0 is
// the file as a whole (one that cannot be read).
struct TextPlace {
    int line = 0;
    int column = 0;
};

// A fault in a script: where it is and what was expected there.
struct ScriptFault {
    TextPlace place;
    std::string message;
};

// -- Times
// Seconds in a file are demo microseconds in the model, as the tracks hold
// them. Demo time is a signed 32-bit count of microseconds, so no time can
// lie beyond 2147.483647 s; a frame can play at any demo time up to there
// (the checks below assume no less), but the show stops at 185 s.
constexpr std::int32_t LATEST_TIME = 2147483647;
// A cue lasts at least one step of the demo clock.
constexpr std::int32_t SHORTEST_CUE = 1000;

// -- Parameter records
enum RecordKind : std::uint8_t {
    RECORD_NONE,
    RECORD_BACKGROUND_ZOOM,
    RECORD_PALETTE_FADE,
    RECORD_ZOOMROTATOR,
    RECORD_CAMERA,
    RECORD_SWARM,
    RECORD_MASK,
    RECORD_COPY,
    RECORD_WEIGHTED_COPY,
};

// A record's values, as the effects take them.
union RecordValues {
    BackgroundZoomParams background_zoom;
    PaladjustParams palette_fade;
    ZoomrotatorParams zoomrotator;
    CameraWaypoint camera;
    SwarmParams swarm;
    MaskParams mask;
    CopyParams copy;
    WeightedCopyParams weighted_copy;
};

// A field of a record kind as a file writes it: a name and one to four
// numbers, which are consecutive members of the record (floats, or ints
// where `whole`), each from `low` to `high`.
struct RecordField {
    const char* name;
    int count;
    std::size_t offset;  // of the first value in the record
    bool whole;
    float low;
    float high;
    const char* meaning;  // what the values are, for the messages ("from,to")
};

constexpr int MAX_RECORD_FIELDS = 7;
struct RecordShape {
    RecordKind kind;
    const char* name;  // as a file writes it ("background-zoom")
    int field_count;
    RecordField fields[MAX_RECORD_FIELDS];
};

// Every kind of record, in the order of RecordKind from RECORD_BACKGROUND_ZOOM.
const RecordShape* record_shape(RecordKind kind);
const RecordShape* record_shape_named(const std::string& name);
// The kinds' names, for a message ("background-zoom, palette-fade, ...").
std::string record_kind_names();

// -- Effects
// The pictures an effect is handed, as a check sees them: null for none.
struct CuePictures {
    const Bitmap* src1;
    const Bitmap* src2;
    const Bitmap* dst;
};
// Which of a cue's pictures a fault is about.
enum CueField : std::uint8_t {
    CUE_START,
    CUE_END,
    CUE_EFFECT,
    CUE_SRC1,
    CUE_SRC2,
    CUE_DST,
    CUE_RECORD,
    CUE_INIT,
    CUE_FIELDS,
};
// A fault a check found in a cue: the field it is about, and the message.
struct CueFault {
    CueField field;
    std::string message;
};

// An effect as a script names it: its record, the kind of parameter record
// it takes (RECORD_NONE: none), and what it needs of its pictures, checked
// once the pictures are read: empty when it can render them, otherwise the
// fault. The effects check the same at every render and end the show on a
// fault (a null picture they need they would not even check); this way a
// script with such a cue is refused before it plays.
struct ScriptEffect {
    const Effect* effect;
    RecordKind record;
    bool (*pictures_fit)(const CuePictures& pictures, CueFault* fault);
};

// Every effect a script can name.
std::span<const ScriptEffect> script_effects();
const ScriptEffect* script_effect_named(const std::string& name);
const ScriptEffect* script_effect_of(EffectRender render);

// -- The model
// A picture line: a file picture (ids 0..168, with its file) or a work
// picture (184..199, no file).
struct ScriptPicture {
    PictureId id = NO_PICTURE;
    std::string name;
    std::string file;
    TextPlace place;       // the line
    TextPlace file_place;  // the file's column
};

struct ScriptScene {
    std::int32_t start = 0;
    std::string name;
    TextPlace place;
};

struct ScriptRecord {
    std::string name;
    RecordKind kind = RECORD_NONE;
    RecordValues values = {};
    TextPlace place;
    std::array<TextPlace, MAX_RECORD_FIELDS> field_places = {};
};

struct ScriptCue {
    std::int32_t init = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    const ScriptEffect* effect = nullptr;
    PictureId src1 = NO_PICTURE;
    PictureId src2 = NO_PICTURE;
    PictureId dst = NO_PICTURE;
    int record = -1;  // index into the records, or -1 for none
    std::array<TextPlace, CUE_FIELDS> places = {};
};

struct ScriptTrack {
    std::string title;
    std::vector<ScriptCue> cues;
    TextPlace place;
};

struct ScriptModel {
    std::vector<ScriptPicture> pictures;
    std::vector<ScriptScene> scenes;
    std::vector<ScriptRecord> records;
    std::vector<ScriptTrack> tracks;
};

// The picture line of an id, or null.
const ScriptPicture* script_picture(const ScriptModel& model, PictureId id);

// -- Checks
// Whether a name may name a picture or a record: letters, digits, '_', '-'
// and '.', at most 32 characters.
bool good_name(const std::string& name);
// Whether a picture's file lies inside the data folder: a relative path of
// letters, digits, '_', '-', '.' and '/', without "." or ".." parts or an
// empty one; false with what was expected in `why`.
bool good_picture_file(const std::string& file, std::string* why);
// The checks of a whole model that need no picture: the times of every cue
// and their order, the scenes, each record's use by its cues' effects and
// what each effect can take (a value that a late frame would carry out of
// an effect's range). False with the first fault.
bool check_script(const ScriptModel& model, ScriptFault* fault);
// The pictures' checks, once they are read: `pictures` holds each id's
// picture (PICTURE_SLOTS of them, null where there is none). False with the
// first cue whose effect cannot render its pictures.
bool check_script_pictures(const ScriptModel& model, const Bitmap* const* pictures, ScriptFault* fault);
