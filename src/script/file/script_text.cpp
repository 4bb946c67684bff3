// Reading and writing the script file. Reading takes a line at a time into
// tokens (bare words and quoted texts, each with its column), then reads
// each line by its keyword; the names that cues use are looked up once the
// whole text is read, so a file's parts may come in any order. Writing lays
// every part out in aligned columns.
#include "script/file/script_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/edit_distance.h"

namespace {

// read_text refuses a quoted title or scene name longer than this; its message spells out 80, so
// the two must change together.
constexpr int LONGEST_TEXT = 80;  // a title or a scene's name
// shown cuts longer texts to this many characters: a 50-character token appears in a message as
// its first 40 characters, then "...".
constexpr std::size_t QUOTED_LENGTH = 40;

// One word of a line. The column is 1-based and, for a quoted text, is the column of the opening
// quote; `text` holds what lies between the quotes. `quoted` keeps a quoted "end" or "-" from
// counting as the bare keyword or mark.
struct Token {
    std::string text;
    int column;
    bool quoted;
};

// A cue as its line gives it, names not yet looked up.
struct CueLine {
    // Index of the last track line read before this cue; resolve_cues appends the finished cue to
    // that track.
    std::size_t track;
    std::int32_t init, start, end;
    // Kept as raw tokens until the whole file is read, because picture and record lines may come
    // after the cues that name them.
    Token effect, src1, src2, dst, record;
    std::array<TextPlace, CUE_FIELDS> places;
};

// The form in which messages quote what was found, so that an empty or overlong token still reads
// clearly.
std::string shown(const std::string& text) {
    if (text.size() <= QUOTED_LENGTH) return "\"" + text + "\"";
    return "\"" + text.substr(0, QUOTED_LENGTH) + "...\"";
}

// Always returns false, so that a check can end with `return fail(...)` and hand the fault up in
// one step.
bool fail(ScriptFault* fault, int line, int column, std::string message) {
    *fault = {{line, column}, std::move(message)};
    return false;
}

// An empty range counts as no digits, so "", "." and "-" are all refused; for example "12" with
// from 0 and to 2 gives true.
bool digits(const std::string& s, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

// SECONDS: digits, then at most six decimals, read exactly.
bool parse_seconds(const std::string& s, std::int32_t* out) {
    // The whole part runs up to the point, or to the end of the text when there is no point.
    const std::size_t dot = s.find('.');
    const std::size_t whole_end = dot == std::string::npos ? s.size() : dot;
    // At most four whole digits, so 9999 s times a million still fits the int64 below with no
    // overflow; there is no sign, so a time is never negative.
    if (!digits(s, 0, whole_end) || whole_end > 4) return false;
    std::int64_t us = std::atoll(s.substr(0, whole_end).c_str()) * 1000000;
    if (dot != std::string::npos) {
        // A point must be followed by one to six digits, so "5." and "1.2345678" are refused; ".5"
        // already failed, because its whole part is empty.
        if (!digits(s, dot + 1, s.size()) || s.size() - dot - 1 > 6) return false;
        std::string fraction = s.substr(dot + 1);
        // The fraction is padded to microseconds: "27.5" gives "500000", so us = 27,000,000 +
        // 500,000 = 27,500,000.
        fraction.resize(6, '0');
        us += std::atoll(fraction.c_str());
    }
    // "2147.483647" is the latest time that passes; "2147.483648" gives one microsecond more and
    // is refused.
    if (us > LATEST_TIME) return false;
    *out = static_cast<std::int32_t>(us);
    return true;
}

// A whole number: an optional minus sign and digits.
bool parse_whole(const std::string& s, std::int64_t* out) {
    // The minus sign is skipped for the digit check only; atoll reads the whole text, sign
    // included.
    const std::size_t from = !s.empty() && s[0] == '-' ? 1 : 0;
    // At most ten digits keep atoll well within int64; whether the value fits a field is left to
    // read_value's range check.
    if (!digits(s, from, s.size()) || s.size() - from > 10) return false;
    *out = std::atoll(s.c_str());
    return true;
}

// A decimal: an optional minus sign, digits, optionally a point and more
// digits; no exponent, no infinity, no "not a number". strtof rounds it to
// the nearest float.
bool parse_decimal(const std::string& s, float* out) {
    // A leading minus is allowed, but "-.5" is refused, because the whole part between the sign
    // and the point must have digits.
    const std::size_t from = !s.empty() && s[0] == '-' ? 1 : 0;
    const std::size_t dot = s.find('.');
    const std::size_t whole_end = dot == std::string::npos ? s.size() : dot;
    // The 64-character cap keeps each value short; a value too large for a float comes back from
    // strtof as infinity, and read_value's range check then refuses it.
    if (!digits(s, from, whole_end) || s.size() > 64) return false;
    if (dot != std::string::npos && !digits(s, dot + 1, s.size())) return false;
    *out = std::strtof(s.c_str(), nullptr);
    return true;
}

// Splits one line into tokens; false with the fault.
bool tokens_of(const std::string& line, int number, std::vector<Token>* out, ScriptFault* fault) {
    // Clearing first lets read reuse one vector for every line.
    out->clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // Space, tab and carriage return all separate words, so a file with CRLF line ends reads
        // the same as one with LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // '#' starts a comment only outside quotes: a quoted text is taken whole in the branch
        // below, so a '#' inside it is plain text.
        if (c == '#') break;
        const int column = static_cast<int>(i) + 1;
        if (c == '"') {
            // There is no escape, so a quoted text runs to the next '"' on the line and can never
            // hold a quote itself.
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return fail(fault, number, column, "expected a closing \" on this line");
            std::string text = line.substr(i + 1, close - i - 1);
            for (std::size_t k = 0; k < text.size(); ++k) {
                // Tabs and other control bytes are refused inside quotes, but bytes of 0x80 and up
                // are allowed. The column is that of the byte itself: the quote's column, plus one
                // for the quote, plus k.
                if (static_cast<unsigned char>(text[k]) < 0x20 || text[k] == 0x7f) {
                    return fail(fault, number, column + 1 + static_cast<int>(k), "expected text, found a control character");
                }
            }
            out->push_back({std::move(text), column, true});
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        // A bare word also ends at '#' or '"', so `a"b"` is two tokens, a bare `a` and a quoted
        // `b`.
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '#' &&
               line[end] != '"') {
            const unsigned char b = static_cast<unsigned char>(line[end]);
            // Outside quotes only printable ASCII is allowed; the message tells a control byte
            // apart from a byte of 0x80 or above.
            if (b < 0x20 || b >= 0x7f) {
                return fail(fault, number, static_cast<int>(end) + 1,
                            b < 0x20 || b == 0x7f ? "expected text, found a control character"
                                                  : "expected plain ASCII outside quotes and comments");
            }
            ++end;
        }
        out->push_back({line.substr(i, end - i), column, false});
        i = end;
    }
    return true;
}

// " (did you mean NAME?)" for the nearest of `names` within two edits.
std::string nearest(const std::string& word, const std::vector<std::string>& names) {
    // Starting at 3 means only names two or fewer edits away can be suggested; the strict
    // comparison keeps the first of several equally near names, which for names taken from a
    // std::map is the first in sorted order.
    std::size_t best = 3;
    std::string found;
    for (const std::string& name : names) {
        const std::size_t d = edit_distance(word, name);
        if (d < best) {
            best = d;
            found = name;
        }
    }
    return found.empty() ? "" : " (did you mean " + found + "?)";
}

// Every effect name in the order script_effects gives, joined by ", ", for the message about an
// unknown effect.
std::string effect_names() {
    std::string names;
    for (const ScriptEffect& e : script_effects()) names += (names.empty() ? "" : ", ") + std::string(e.effect->name);
    return names;
}

// Reads one text into the model it is given, a line at a time. It remembers whether the version
// line and the end line have been seen, keeps cue lines pending until every name is known, and
// keeps maps to catch repeated picture numbers and names and to look names up.
class Reader {
public:
    Reader(ScriptModel* model, ScriptFault* fault) : model_(model), fault_(fault) {}

    bool read(std::string_view text) {
        if (text.size() > LARGEST_SCRIPT) return fail(fault_, 0, 0, "expected at most 1 MiB of text");
        int number = 0;
        std::size_t from = 0;
        std::vector<Token> tokens;
        while (from < text.size()) {
            std::size_t end = text.find('\n', from);
            // A last line without a newline is still read.
            if (end == std::string_view::npos) end = text.size();
            const std::string line(text.substr(from, end - from));
            from = end + 1;
            ++number;
            // A zero byte is refused before splitting the line into tokens, with the column where
            // it stands.
            if (line.find('\0') != std::string::npos) {
                return fail(fault_, number, static_cast<int>(line.find('\0')) + 1,
                            "expected text, found a zero byte");
            }
            if (!tokens_of(line, number, &tokens, fault_)) return false;
            // Blank lines and lines holding only a comment carry nothing to read.
            if (tokens.empty()) continue;
            if (!read_line(tokens, number)) return false;
        }
        if (!versioned_) return fail(fault_, number + 1, 1, "expected \"sixbit-script 1\" as the first line, found the end of the file");
        if (!ended_) {
            return fail(fault_, number + 1, 1,
                        "expected the line \"end\" as the last line, found the end of the file (saved half-way?)");
        }
        // Names are looked up only once every line has been read, and check_script runs only on a
        // model whose cues are all resolved.
        return resolve_cues() && check_script(*model_, fault_);
    }

private:
    ScriptModel* model_;
    ScriptFault* fault_;
    bool versioned_ = false;
    bool ended_ = false;
    std::vector<CueLine> cues_;
    std::map<std::string, PictureId> picture_names_;
    std::map<PictureId, int> picture_lines_;
    std::map<std::string, int> record_names_;

    // A fault at the column where a token starts.
    bool at(const Token& t, int line, std::string message) { return fail(fault_, line, t.column, std::move(message)); }

    // `count` is how many tokens the line may use; the first extra token is the fault.
    bool expect_end(const std::vector<Token>& tokens, std::size_t count, int line) {
        if (tokens.size() <= count) return true;
        return at(tokens[count], line, "expected the end of the line, found " + shown(tokens[count].text));
    }

    bool missing(const std::vector<Token>& tokens, int line, const char* what) {
        const Token& last = tokens.back();
        // The column just past the last token: for a bare `picture` at column 1 this is column 8,
        // and a quoted token adds 2 for its two quotes.
        return fail(fault_, line, last.column + static_cast<int>(last.text.size()) + (last.quoted ? 2 : 0),
                    std::string("expected ") + what + ", found the end of the line");
    }

    bool read_line(const std::vector<Token>& tokens, int line) {
        const Token& keyword = tokens[0];
        // The first line that is not blank or a comment must be the version line; anything else
        // before it is refused here.
        if (!versioned_) {
            if (keyword.quoted || keyword.text != "sixbit-script") {
                return at(keyword, line, "expected \"sixbit-script 1\" as the first line, found " + shown(keyword.text));
            }
            if (tokens.size() < 2) return missing(tokens, line, "the format's version, 1");
            if (tokens[1].text != "1") {
                return at(tokens[1], line, "expected version 1 (the version this program reads), found " +
                                                shown(tokens[1].text));
            }
            versioned_ = true;
            return expect_end(tokens, 2, line);
        }
        // Once "end" has been read, any later line that is not blank or a comment is a fault, so
        // text added after the end is never taken in silently.
        if (ended_) return at(keyword, line, "expected nothing after the line \"end\", found " + shown(keyword.text));
        if (!keyword.quoted) {
            if (keyword.text == "end") {
                ended_ = true;
                return expect_end(tokens, 1, line);
            }
            if (keyword.text == "picture") return read_picture(tokens, line);
            if (keyword.text == "scene") return read_scene(tokens, line);
            if (keyword.text == "record") return read_record(tokens, line);
            if (keyword.text == "track") return read_track(tokens, line);
            if (keyword.text == "sixbit-script") return at(keyword, line, "expected \"sixbit-script 1\" only once, on the first line");
            // Any bare word that starts with a digit is taken as a cue's start time; a word such
            // as "1x" then fails in read_cue with the message about times.
            if (!keyword.text.empty() && keyword.text[0] >= '0' && keyword.text[0] <= '9') return read_cue(tokens, line);
        }
        return at(keyword, line,
                  "expected a line that starts with picture, scene, record, track, end or a cue's start time, "
                  "found " + shown(keyword.text));
    }

    bool read_picture(const std::vector<Token>& tokens, int line) {
        if (tokens.size() < 2) return missing(tokens, line, "a picture number");
        const Token& number = tokens[1];
        std::int64_t id = -1;
        // A number that does not parse leaves id at -1, so it counts as neither kind of picture.
        const bool is_number = !number.quoted && parse_whole(number.text, &id) && id >= 0;
        // The two ranges are 0..FILE_PICTURES-1 and CLUT_128_PICTURES..PICTURE_SLOTS-1; ids
        // between them, or from PICTURE_SLOTS up, are refused with a message that spells the
        // ranges out.
        const bool file_picture = is_number && id < FILE_PICTURES;
        const bool work_picture = is_number && id >= CLUT_128_PICTURES && id < PICTURE_SLOTS;
        if (!file_picture && !work_picture) {
            return at(number, line,
                      "expected a picture number from 0 to 168 (a file) or 184 to 199 (a work picture), found " +
                          shown(number.text));
        }
        // The number is checked for a repeat before the name is checked, so a line that repeats
        // both reports the number.
        if (picture_lines_.count(static_cast<PictureId>(id)) != 0) {
            return at(number, line, "expected a picture number not named before; picture " + number.text +
                                        " is on line " + std::to_string(picture_lines_[static_cast<PictureId>(id)]));
        }
        if (tokens.size() < 3) return missing(tokens, line, "the picture's name");
        const Token& name = tokens[2];
        if (name.quoted || !good_name(name.text)) {
            return at(name, line, "expected a name of letters, digits, '_', '-' and '.' (at most 32), found " +
                                      shown(name.text));
        }
        if (picture_names_.count(name.text) != 0) {
            return at(name, line, "expected a name not given before; " + name.text + " names picture " +
                                      std::to_string(picture_names_[name.text]));
        }
        ScriptPicture picture;
        picture.id = static_cast<PictureId>(id);
        picture.name = name.text;
        // The line's place is taken at its keyword; the file's own column is kept apart in
        // file_place, where make_script_show points when the file cannot be read.
        picture.place = {line, tokens[0].column};
        if (file_picture) {
            if (tokens.size() < 4) return missing(tokens, line, "the picture's file (such as gfx/black.pcx)");
            const Token& file = tokens[3];
            std::string why;
            if (file.quoted || !good_picture_file(file.text, &why)) {
                return at(file, line, "expected " + why + ", found " + shown(file.text));
            }
            picture.file = file.text;
            picture.file_place = {line, file.column};
            if (!expect_end(tokens, 4, line)) return false;
        } else if (tokens.size() > 3) {
            return at(tokens[3], line, "expected the end of the line (a work picture has no file), found " +
                                           shown(tokens[3].text));
        }
        // Pictures are only recorded once the whole line is good, so a line that fails leaves no
        // name behind.
        picture_names_[picture.name] = picture.id;
        picture_lines_[picture.id] = line;
        model_->pictures.push_back(std::move(picture));
        return true;
    }

    bool read_text(const std::vector<Token>& tokens, std::size_t index, int line, std::string* out) {
        const Token& t = tokens[index];
        // Titles and scene names must be quoted; an empty quoted text is allowed.
        if (!t.quoted) return at(t, line, "expected a text in double quotes, found " + shown(t.text));
        if (t.text.size() > LONGEST_TEXT) return at(t, line, "expected a text of at most 80 characters");
        *out = t.text;
        return true;
    }

    bool read_scene(const std::vector<Token>& tokens, int line) {
        if (tokens.size() < 2) return missing(tokens, line, "the scene's start in seconds");
        ScriptScene scene;
        if (tokens[1].quoted || !parse_seconds(tokens[1].text, &scene.start)) {
            return at(tokens[1], line, "expected the scene's start in seconds (such as 25 or 27.5), found " +
                                           shown(tokens[1].text));
        }
        if (tokens.size() < 3) return missing(tokens, line, "the scene's name in double quotes");
        if (!read_text(tokens, 2, line, &scene.name)) return false;
        // A scene's place is the column of its start time. The order of scenes is left to
        // check_script.
        scene.place = {line, tokens[1].column};
        model_->scenes.push_back(std::move(scene));
        return expect_end(tokens, 3, line);
    }

    bool read_track(const std::vector<Token>& tokens, int line) {
        ScriptTrack track;
        track.place = {line, tokens[0].column};
        // The title is optional: a bare "track" gets an empty title, which the writer in turn
        // leaves out.
        if (tokens.size() > 1 && !read_text(tokens, 1, line, &track.title)) return false;
        model_->tracks.push_back(std::move(track));
        return expect_end(tokens, 2, line);
    }

    // A record line is its name, its kind, then NAME=VALUES fields in any order, each given
    // exactly once. Record names have their own map, so a record may share a name with a picture.
    bool read_record(const std::vector<Token>& tokens, int line) {
        if (tokens.size() < 2) return missing(tokens, line, "the record's name");
        ScriptRecord record;
        const Token& name = tokens[1];
        if (name.quoted || !good_name(name.text)) {
            return at(name, line, "expected a name of letters, digits, '_', '-' and '.' (at most 32), found " +
                                      shown(name.text));
        }
        if (record_names_.count(name.text) != 0) {
            return at(name, line, "expected a record name not given before; " + name.text + " is on line " +
                                      std::to_string(model_->records[record_names_[name.text]].place.line));
        }
        record.name = name.text;
        record.place = {line, tokens[0].column};
        if (tokens.size() < 3) return missing(tokens, line, "the record's kind");
        const RecordShape* shape = tokens[2].quoted ? nullptr : record_shape_named(tokens[2].text);
        if (shape == nullptr) {
            return at(tokens[2], line, "expected a record kind (" + record_kind_names() + "), found " +
                                           shown(tokens[2].text));
        }
        // The kind is set before the fields are read, so the bytes read_value writes belong to the
        // union member of this kind.
        record.kind = shape->kind;
        std::array<bool, MAX_RECORD_FIELDS> given = {};
        for (std::size_t i = 3; i < tokens.size(); ++i) {
            if (!read_field(*shape, tokens[i], line, &record, &given)) return false;
        }
        // Only after every token is read are missing fields looked for; the first one missing, in
        // the shape's order, is reported just past the end of the line.
        for (int f = 0; f < shape->field_count; ++f) {
            if (given[static_cast<std::size_t>(f)]) continue;
            const RecordField& field = shape->fields[f];
            return missing(tokens, line,
                           (std::string("the field ") + field.name + "=" + field.meaning + " (a " + shape->name +
                            " record gives " + field_list(*shape) + ")")
                               .c_str());
        }
        // The map holds the record's index in model_->records, which is what a cue's record refers
        // to.
        record_names_[record.name] = static_cast<int>(model_->records.size());
        model_->records.push_back(record);
        return true;
    }

    // The field names as "a, b and c", or just "a" when there is one.
    static std::string field_list(const RecordShape& shape) {
        std::string list;
        for (int f = 0; f < shape.field_count; ++f) {
            list += (f == 0 ? "" : f + 1 == shape.field_count ? " and " : ", ") + std::string(shape.fields[f].name);
        }
        return list;
    }

    bool read_field(const RecordShape& shape, const Token& token, int line, ScriptRecord* record,
                    std::array<bool, MAX_RECORD_FIELDS>* given) {
        // A quoted token is never a field: with no '=' found, it falls through to the fault below.
        const std::size_t equals = token.quoted ? std::string::npos : token.text.find('=');
        const std::string name = token.text.substr(0, equals);
        int index = -1;
        for (int f = 0; f < shape.field_count; ++f) {
            // With no match, index stays -1; the fault names the kinds' fields.
            if (name == shape.fields[f].name) index = f;
        }
        if (equals == std::string::npos || index < 0) {
            return at(token, line, "expected a field of a " + std::string(shape.name) + " record (" +
                                       field_list(shape) + ") as NAME=VALUES, found " + shown(token.text));
        }
        const RecordField& field = shape.fields[index];
        // The field is marked as given before its values are read; a failing value ends the whole
        // read, so the mark does no harm.
        if ((*given)[static_cast<std::size_t>(index)]) {
            return at(token, line, "expected each field once; " + name + " is given already");
        }
        (*given)[static_cast<std::size_t>(index)] = true;
        record->field_places[static_cast<std::size_t>(index)] = {line, token.column};
        // For a token `from=1,2` at column 20, the values "1" and "2" start at indexes 5 and 7, so
        // their faults point at columns 25 and 27.
        std::size_t from = equals + 1;
        for (int v = 0; v < field.count; ++v) {
            std::size_t comma = token.text.find(',', from);
            const bool last = v + 1 == field.count;
            // A comma within the last value means there are too many values; the fault points at
            // that comma, whose column is token.column plus its index.
            if (last && comma != std::string::npos) {
                return fail(fault_, line, token.column + static_cast<int>(comma),
                            "expected " + std::to_string(field.count) + " values for " + name + " (" + field.meaning +
                                "), found more");
            }
            // Too few values: the fault points just past the token.
            if (!last && comma == std::string::npos) {
                return fail(fault_, line, token.column + static_cast<int>(token.text.size()),
                            "expected " + std::to_string(field.count) + " values for " + name + " (" + field.meaning +
                                "), separated by commas");
            }
            const std::size_t end = last ? token.text.size() : comma;
            // A value between two commas may be empty, as in `a=1,,2`; read_value then refuses it
            // at its column.
            const std::string value = token.text.substr(from, end - from);
            const int column = token.column + static_cast<int>(from);
            if (!read_value(field, v, value, line, column, record)) return false;
            from = end + 1;
        }
        return true;
    }

    bool read_value(const RecordField& field, int v, const std::string& value, int line, int column,
                    ScriptRecord* record) {
        // Made up front for both range messages. %.9g prints a float's limits with enough digits
        // to tell them apart.
        char range[96];
        std::snprintf(range, sizeof range, "%s from %.9g to %.9g", field.whole ? "a whole number" : "a number",
                      static_cast<double>(field.low), static_cast<double>(field.high));
        // Every value is 4 bytes, an int32 or a float, and the values of a field are consecutive
        // members, so value v lies 4*v bytes past the field's offset. write_script_text reads them
        // back the same way.
        auto* at_offset = reinterpret_cast<unsigned char*>(&record->values) + field.offset + 4 * static_cast<std::size_t>(v);
        if (field.whole) {
            std::int64_t n = 0;
            if (!parse_whole(value, &n)) {
                return fail(fault_, line, column, "expected a whole number (digits, such as 159), found " + shown(value));
            }
            // The limits are floats cast to int64, so a limit that is not whole is cut toward zero
            // before the comparison.
            if (n < static_cast<std::int64_t>(field.low) || n > static_cast<std::int64_t>(field.high)) {
                return fail(fault_, line, column, std::string("expected ") + range + ", found " + shown(value));
            }
            const std::int32_t n32 = static_cast<std::int32_t>(n);
            std::memcpy(at_offset, &n32, 4);
            return true;
        }
        float f = 0.0f;
        if (!parse_decimal(value, &f)) {
            return fail(fault_, line, column,
                        "expected a number (digits, and a point before any more, such as -1.8), found " + shown(value));
        }
        // Written as a negated range test so that a NaN would be refused as well as out-of-range
        // values.
        if (!(f >= field.low && f <= field.high)) {
            return fail(fault_, line, column, std::string("expected ") + range + ", found " + shown(value));
        }
        std::memcpy(at_offset, &f, 4);
        return true;
    }

    bool read_cue(const std::vector<Token>& tokens, int line) {
        // A cue belongs to the track line above it, so one that comes before any track is refused.
        if (model_->tracks.empty()) {
            return at(tokens[0], line, "expected a track line (track \"TITLE\") before the first cue");
        }
        CueLine cue;
        cue.track = model_->tracks.size() - 1;
        cue.init = 0;
        static constexpr const char* WHAT[] = {"the cue's start in seconds", "the cue's end in seconds",
                                               "the cue's effect in double quotes", "its src1 picture (or -)",
                                               "its src2 picture (or -)", "its dst picture (or -)",
                                               "its record (or -)"};
        // The first seven tokens take the places CUE_START through CUE_RECORD, in CueField order;
        // the first one missing names what was expected there.
        for (std::size_t i = 0; i < 7; ++i) {
            if (tokens.size() <= i) return missing(tokens, line, WHAT[i]);
            cue.places[i] = {line, tokens[i].column};
        }
        for (std::size_t i = 0; i < 2; ++i) {
            std::int32_t* time = i == 0 ? &cue.start : &cue.end;
            if (tokens[i].quoted || !parse_seconds(tokens[i].text, time)) {
                return at(tokens[i], line, std::string("expected ") + WHAT[i] +
                                               " (such as 4.994, at most 2147.483647), found " + shown(tokens[i].text));
            }
        }
        // These stay raw tokens until resolve_cues; the effect is later looked up by its text,
        // whether or not it was quoted.
        cue.effect = tokens[2];
        cue.src1 = tokens[3];
        cue.src2 = tokens[4];
        cue.dst = tokens[5];
        cue.record = tokens[6];
        // With no init= token, any fault about the init time points at the start time.
        cue.places[CUE_INIT] = cue.places[CUE_START];
        if (tokens.size() > 7) {
            const Token& init = tokens[7];
            if (init.quoted || init.text.rfind("init=", 0) != 0) {
                return at(init, line, "expected init=SECONDS or the end of the line, found " + shown(init.text));
            }
            cue.places[CUE_INIT] = {line, init.column};
            // The seconds begin 5 characters in, past "init=", so `init=` with nothing after it is
            // refused at that column.
            if (!parse_seconds(init.text.substr(5), &cue.init)) {
                return fail(fault_, line, init.column + 5,
                            "expected the cue's init time in seconds, found " + shown(init.text.substr(5)));
            }
            if (!expect_end(tokens, 8, line)) return false;
        }
        cues_.push_back(cue);
        return true;
    }

    bool picture_of(const Token& t, int line, PictureId* id) {
        // Only a bare "-" means no picture; a quoted "-" is looked up as a name like any other and
        // is never found.
        if (!t.quoted && t.text == "-") {
            *id = NO_PICTURE;
            return true;
        }
        // Quoted words are never found, whatever their text.
        auto found = t.quoted ? picture_names_.end() : picture_names_.find(t.text);
        if (found == picture_names_.end()) {
            std::vector<std::string> names;
            for (const auto& [name, number] : picture_names_) names.push_back(name);
            return at(t, line, "expected a picture named on a picture line, or -, found " + shown(t.text) +
                                   nearest(t.text, names));
        }
        *id = found->second;
        return true;
    }

    bool resolve_cues() {
        for (const CueLine& line : cues_) {
            ScriptCue cue;
            // Every fault in a cue is reported on the cue's own line, taken from its start time's
            // place.
            const int n = line.places[CUE_START].line;
            cue.init = line.init;
            cue.start = line.start;
            cue.end = line.end;
            cue.places = line.places;
            cue.effect = script_effect_named(line.effect.text);
            if (cue.effect == nullptr) {
                std::vector<std::string> names;
                for (const ScriptEffect& e : script_effects()) names.emplace_back(e.effect->name);
                return at(line.effect, n, "expected an effect (" + effect_names() + "), found " +
                                              shown(line.effect.text) + nearest(line.effect.text, names));
            }
            // src1, src2 and dst are looked up in that order, so the first unknown one is
            // reported.
            if (!picture_of(line.src1, n, &cue.src1) || !picture_of(line.src2, n, &cue.src2) ||
                !picture_of(line.dst, n, &cue.dst)) {
                return false;
            }
            if (line.record.quoted || line.record.text != "-") {
                auto found = line.record.quoted ? record_names_.end() : record_names_.find(line.record.text);
                if (found == record_names_.end()) {
                    std::vector<std::string> names;
                    for (const auto& [name, index] : record_names_) names.push_back(name);
                    return at(line.record, n, "expected a record named on a record line, or -, found " +
                                                  shown(line.record.text) + nearest(line.record.text, names));
                }
                cue.record = found->second;
            }
            // Cues join their tracks in file order. On a fault the read stops, and the model keeps
            // the cues appended before it.
            model_->tracks[line.track].cues.push_back(cue);
        }
        return true;
    }
};

// -- Writing

// The shortest decimal, without an exponent, that reads back as exactly v.
std::string decimal_text(float v) {
    // Floats are tried with 0 to 59 decimals. 0.1f gives "0" and then "0.1", which reads back
    // exactly; 27.5f first prints "28", which does not.
    char text[96];
    for (int decimals = 0; decimals < 60; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
        const float back = std::strtof(text, nullptr);
        // The bits are compared, not the values, so -0.0f is written as "-0" and reads back with
        // its sign.
        if (std::memcmp(&back, &v, sizeof v) == 0) break;
    }
    return text;
}

// A text in double quotes, built by appending (GCC 12 sees a false overlap
// in the sum of a literal and a string).
std::string in_quotes(const std::string& text) {
    // Nothing is escaped, since the reader ends a quoted text at the next '"'.
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

// Never cuts text: a text longer than the width comes back whole, and the columns after it shift.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Ids are written right-aligned to width 3, so every id up to 199 lines up.
std::string right_aligned(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// The order of the tests matters: the screen comes first, then the ranges from the highest id
// down, and each test only holds once the ones before it have failed.
const char* work_picture_note(PictureId id) {
    if (id == SCREEN_PICTURE) return "160x128 truecolor, shown every frame";
    if (id >= TRUECOLOR_160_PICTURES) return "160x128 truecolor";
    if (id >= TRUECOLOR_128_PICTURES) return "128x128 truecolor";
    if (id >= CLUT_160_PICTURES) return "160x128 8-bit";
    return "128x128 8-bit";
}

// The last line has no newline: write_script_text carries on from "Effects:" with the effect
// names. Every line here is a comment, so the reader meets the version line first.
constexpr const char* HEADER =
    "# A sixbit show script. Play it with: sixbit --script FILE (add --watch to\n"
    "# follow every save while it plays); sixbit --write-script FILE writes the\n"
    "# built-in show.\n"
    "#\n"
    "# Each line is a keyword and its values; '#' starts a comment.\n"
    "#   picture N NAME [FILE]    0 to 168: a PCX file in the data folder;\n"
    "#                            184 to 199: a work picture, made at start-up\n"
    "#   scene SECONDS \"NAME\"     where a scene begins (scene keys, seek bar)\n"
    "#   record NAME KIND FIELD=V,V ...   a parameter record; cues share it by name\n"
    "#   track \"TITLE\"            a track; tracks play in this order each frame,\n"
    "#                            each a layer over the ones before\n"
    "#   START END \"EFFECT\" SRC1 SRC2 DST RECORD [init=SECONDS]\n"
    "#                            a cue of the track above, in time order; - for\n"
    "#                            a picture or record it does not use\n"
    "#   end                      the last line: a file cut short is refused\n"
    "# Times are seconds of demo time (the show ends at 185). Effects:";

}  // namespace

// The model is emptied first, so a read that fails never mixes into whatever the model held
// before.
bool read_script_text(std::string_view text, ScriptModel* model, ScriptFault* fault) {
    *model = ScriptModel();
    Reader reader(model, fault);
    return reader.read(text);
}

// 27,500,000 µs prints as "27.500000", loses its trailing zeros to give "27.5"; 25,000,000 becomes
// "25." and then "25". The loop stops at the point, so 0 becomes "0".
std::string seconds_text(std::int32_t microseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%06d", static_cast<int>(microseconds / 1000000),
                  static_cast<int>(microseconds % 1000000));
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string fault_text(const std::string& file, const ScriptFault& fault) {
    if (fault.place.line <= 0) return file + ": " + fault.message;
    return file + ":" + std::to_string(fault.place.line) + ":" + std::to_string(fault.place.column) + ": " +
           fault.message;
}

std::string write_script_text(const ScriptModel& model) {
    std::string out = HEADER;
    // The effects' names, wrapped.
    std::size_t line_length = std::strlen(HEADER) - std::string(HEADER).rfind('\n') - 1;
    bool first = true;
    for (const ScriptEffect& e : script_effects()) {
        const std::string word = std::string(" ") + e.effect->name;
        // The extra 1 leaves room for the comma or closing point after the word. When the line
        // would pass 79, the comma closes the line and a new line starts with "#", whose length is
        // 1.
        if (line_length + word.size() + 1 > 79) {
            out += first ? "\n#" : ",\n#";
            line_length = 1;
        } else if (!first) {
            out += ",";
            line_length += 1;
        }
        out += word;
        line_length += word.size();
        first = false;
    }
    out += ".\n#\n# Record kinds and their fields:\n";
    // This walks every kind from RECORD_BACKGROUND_ZOOM to RECORD_WEIGHTED_COPY by the enum's
    // order.
    for (RecordKind kind = RECORD_BACKGROUND_ZOOM; kind <= RECORD_WEIGHTED_COPY;
         kind = static_cast<RecordKind>(kind + 1)) {
        const RecordShape* shape = record_shape(kind);
        std::string line = std::string("#   ") + shape->name + ":";
        for (int f = 0; f < shape->field_count; ++f) {
            std::string field = std::string(" ") + shape->fields[f].name + "=" + shape->fields[f].meaning;
            // A field that would take the line past 79 moves to a new comment line, indented under
            // the kind.
            if (line.size() + field.size() > 79) {
                out += line + "\n";
                line = "#     ";
            }
            line += field;
        }
        out += line + "\n";
    }
    // The first line that is not a comment, as the reader needs.
    out += "\nsixbit-script 1\n";

    // Pictures, by number.
    std::vector<const ScriptPicture*> pictures;
    for (const ScriptPicture& p : model.pictures) pictures.push_back(&p);
    // Pictures are sorted by id whatever their order in the model.
    std::sort(pictures.begin(), pictures.end(),
              [](const ScriptPicture* a, const ScriptPicture* b) { return a->id < b->id; });
    std::size_t name_width = 0;
    for (const ScriptPicture* p : pictures) name_width = std::max(name_width, p->name.size());
    if (!pictures.empty()) {
        out += "\n# Pictures: number, name, file.\n";
        for (const ScriptPicture* p : pictures) {
            out += "picture " + right_aligned(std::to_string(p->id), 3) + " ";
            if (p->file.empty()) {
                // A work picture has no file, so its shape goes in a trailing comment that the
                // reader skips.
                out += padded(p->name, name_width) + "  # " + work_picture_note(p->id) + "\n";
            } else {
                out += padded(p->name, name_width) + " " + p->file + "\n";
            }
        }
    }

    if (!model.scenes.empty()) {
        out += "\n# Scenes: where each begins.\n";
        std::size_t width = 0;
        for (const ScriptScene& s : model.scenes) width = std::max(width, seconds_text(s.start).size());
        for (const ScriptScene& s : model.scenes) {
            out += "scene " + padded(seconds_text(s.start), width) + " " + in_quotes(s.name) + "\n";
        }
    }

    if (!model.records.empty()) {
        out += "\n# Parameter records: name, kind, fields.\n";
        std::size_t record_width = 0, kind_width = 0;
        for (const ScriptRecord& r : model.records) {
            record_width = std::max(record_width, r.name.size());
            // Kinds are padded to the longest name among the records written, so the fields start
            // in one column.
            kind_width = std::max(kind_width, std::strlen(record_shape(r.kind)->name));
        }
        for (const ScriptRecord& r : model.records) {
            const RecordShape* shape = record_shape(r.kind);
            out += "record " + padded(r.name, record_width) + " " + padded(shape->name, kind_width);
            for (int f = 0; f < shape->field_count; ++f) {
                const RecordField& field = shape->fields[f];
                out += std::string(" ") + field.name + "=";
                for (int v = 0; v < field.count; ++v) {
                    // Values are found by the same offset plus 4 per value that read_value writes,
                    // so a written record reads back unchanged.
                    const auto* at = reinterpret_cast<const unsigned char*>(&r.values) + field.offset + 4 * v;
                    if (v > 0) out += ",";
                    if (field.whole) {
                        std::int32_t n;
                        std::memcpy(&n, at, 4);
                        out += std::to_string(n);
                    } else {
                        float x;
                        std::memcpy(&x, at, 4);
                        out += decimal_text(x);
                    }
                }
            }
            out += "\n";
        }
    }

    // Cue columns, aligned across the whole file.
    std::array<std::size_t, 7> widths = {};
    auto picture_name = [&](PictureId id) -> std::string {
        const ScriptPicture* p = script_picture(model, id);
        // A picture id with no picture line is written as "-", just like NO_PICTURE.
        return id == NO_PICTURE || p == nullptr ? "-" : p->name;
    };
    auto columns = [&](const ScriptCue& c) -> std::array<std::string, 7> {
        return {seconds_text(c.start),
                seconds_text(c.end),
                in_quotes(c.effect->effect->name),
                picture_name(c.src1),
                picture_name(c.src2),
                picture_name(c.dst),
                c.record >= 0 ? model.records[static_cast<std::size_t>(c.record)].name : "-"};
    };
    // A first pass over every track sets each column's width, so cues line up across the whole
    // file and not just within a track.
    for (const ScriptTrack& t : model.tracks) {
        for (const ScriptCue& c : t.cues) {
            const auto cells = columns(c);
            for (std::size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
        }
    }
    if (!model.tracks.empty()) {
        out += "\n# Tracks. Cues: start, end, effect, src1, src2, dst, record.\n";
    }
    for (const ScriptTrack& t : model.tracks) {
        out += "\ntrack";
        if (!t.title.empty()) out += " " + in_quotes(t.title);
        out += "\n";
        for (const ScriptCue& c : t.cues) {
            const auto cells = columns(c);
            std::string line = " ";
            for (std::size_t i = 0; i < cells.size(); ++i) {
                // The last column, the record, is padded only when an init= follows it.
                line += " " + (i + 1 < cells.size() || c.init != 0 ? padded(cells[i], widths[i]) : cells[i]);
            }
            if (c.init != 0) line += " init=" + seconds_text(c.init);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
        }
    }
    // The closing "end" line that the reader requires.
    return out + "\nend\n";
}
