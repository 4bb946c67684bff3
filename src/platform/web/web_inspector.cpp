// The inspector's data for the page (web/inspector.js), which draws the
// inspector itself, beside the player. While the inspector is open the page
// asks once per display frame: web_inspect returns the frame's inspection
// as JSON, then web_inspect_pictures hands the pictures to the page as RGBA
// (Module.inspector_picture, which puts them on their canvases there and
// then): each thumbnail at the size it is shown, only those drawn in this
// frame unless all are asked for, and the chosen picture whole. The script
// against time comes once (web_inspect_script); web_inspect_pixel reads a
// picture's pixel out. Nothing here runs while the inspector is closed.
// Module-wide: the program's inspection source, the last inspection and the
// buffers handed to the page.
#include "platform/web/web_inspector.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/inspector/inspector_view.h"

namespace {

const Inspection* (*source)() = nullptr;
const Inspection* shown = nullptr;
std::string json;
std::string readout;
std::vector<std::uint8_t> rgba;
double inspect_ms = 0;
double pictures_ms = 0;

// The page puts the picture on a canvas during the call: the pixels are a
// view of the program's memory, not a copy.
EM_JS(void, page_inspector_picture, (int index, int id, int whole, const void* pixels, int width, int height), {
    if (!Module["inspector_picture"]) return;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module["inspector_picture"](index, id, whole !== 0, new ImageData(bytes, width, height));
});

void deliver(int index, const InspectedPicture& p, int whole, int width, int height) {
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    shown_rgba(p, width, height, rgba.data());
    page_inspector_picture(index, p.id, whole, rgba.data(), width, height);
}

// A JSON string: the texts are the program's own (names, file names), but
// any quote, backslash or control character is escaped all the same.
void put_string(std::string* out, const std::string& text) {
    *out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            *out += '\\';
            *out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            *out += escaped;
        } else {
            *out += c;
        }
    }
    *out += '"';
}

void put_cue(std::string* out, const InspectedCue& c) {
    *out += "{\"effect\":";
    put_string(out, c.effect);
    *out += ",\"src1\":" + std::to_string(c.src1) + ",\"src2\":" + std::to_string(c.src2) +
            ",\"dst\":" + std::to_string(c.dst) + ",\"start\":" + std::to_string(c.start) +
            ",\"end\":" + std::to_string(c.end) + ",\"values\":";
    put_string(out, c.values);
    *out += '}';
}

const char* state_name(PictureState s) {
    switch (s) {
        case PictureState::WRITTEN_NOW:
            return "now";
        case PictureState::LEFT:
            return "left";
        case PictureState::FILE:
            return "file";
        default:
            return "unused";
    }
}

}  // namespace

void web_inspector_start(const Inspection* (*inspect)()) {
    source = inspect;
    shown = nullptr;
}

// The frame shown, as JSON; "" when the program has no inspector (or has
// not started).
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_inspect() {
    json.clear();
    if (source == nullptr) return json.c_str();
    const double began = emscripten_get_now();
    shown = source();
    const Inspection& in = *shown;
    json = "{\"time\":" + std::to_string(in.time) + ",\"paused\":" + (in.paused ? "true" : "false") + ",\"pictures\":[";
    for (std::size_t i = 0; i < in.pictures.size(); ++i) {
        const InspectedPicture& p = in.pictures[i];
        json += i == 0 ? "" : ",";
        json += "{\"id\":" + std::to_string(p.id) + ",\"width\":" + std::to_string(p.width) +
                ",\"height\":" + std::to_string(p.height) + ",\"clut\":" + (p.clut ? "true" : "false") +
                ",\"drawn\":" + (p.drawn_now ? "true" : "false") + ",\"state\":\"" + state_name(p.state) +
                "\",\"holds\":";
        put_string(&json, p.holds);
        json += '}';
    }
    json += "],\"tracks\":[";
    for (std::size_t t = 0; t < in.tracks.size(); ++t) {
        const InspectedTrack& tr = in.tracks[t];
        json += t == 0 ? "{" : ",{";
        json += std::string("\"has_cue\":") + (tr.has_cue ? "true" : "false") + ",\"playing\":" +
                (tr.playing ? "true" : "false") + ",\"now\":";
        put_cue(&json, tr.now);
        json += ",\"next\":[";
        for (std::size_t k = 0; k < tr.next.size(); ++k) {
            if (k > 0) json += ',';
            put_cue(&json, tr.next[k]);
        }
        json += "]}";
    }
    json += "]}";
    inspect_ms = emscripten_get_now() - began;
    return json.c_str();
}

// The last inspection's pictures to the page: the thumbnails of those drawn
// in this frame (of all of them with `all`), each at most width x height
// device pixels, and picture `chosen` (a slot number; -1: none) whole.
extern "C" EMSCRIPTEN_KEEPALIVE void web_inspect_pictures(int width, int height, int all, int chosen) {
    if (shown == nullptr) return;
    const double began = emscripten_get_now();
    for (std::size_t i = 0; i < shown->pictures.size(); ++i) {
        const InspectedPicture& p = shown->pictures[i];
        if (all != 0 || p.drawn_now) {
            int w = 0, h = 0;
            thumbnail_size(p, width, height, &w, &h);
            deliver(static_cast<int>(i), p, 0, w, h);
        }
        if (p.id == chosen) deliver(static_cast<int>(i), p, 1, p.width, p.height);
    }
    pictures_ms = emscripten_get_now() - began;
}

// What the last web_inspect and web_inspect_pictures cost, in milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE double web_inspect_cost() { return inspect_ms + pictures_ms; }

// What does not change during the show: its length, the scenes and every
// cue of the script (track, start, end, effect index), the effects' names.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_inspect_script() {
    json.clear();
    if (source == nullptr) return json.c_str();
    if (shown == nullptr) shown = source();
    const Inspection& in = *shown;
    json = "{\"length\":" + std::to_string(in.show_length) + ",\"scenes\":[";
    for (std::size_t i = 0; i < in.scenes.size(); ++i) {
        json += i == 0 ? "{\"start\":" : ",{\"start\":";
        json += std::to_string(in.scenes[i].start) + ",\"name\":";
        put_string(&json, in.scenes[i].name);
        json += '}';
    }
    json += "],\"effects\":[";
    for (std::size_t i = 0; i < in.effects.size(); ++i) {
        if (i > 0) json += ',';
        put_string(&json, in.effects[i]);
    }
    json += "],\"script\":[";
    for (std::size_t i = 0; i < in.script.size(); ++i) {
        const StripCue& c = in.script[i];
        json += (i == 0 ? "[" : ",[") + std::to_string(c.track) + "," + std::to_string(c.start) + "," +
                std::to_string(c.end) + "," + std::to_string(c.effect) + "]";
    }
    json += "]}";
    return json.c_str();
}

// The read-out of pixel (x, y) of picture `id` as the last inspection had
// it; "" when it has no such picture or pixel.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_inspect_pixel(int id, int x, int y) {
    readout.clear();
    if (shown == nullptr) return readout.c_str();
    for (const InspectedPicture& p : shown->pictures) {
        if (p.id == id && x >= 0 && y >= 0 && x < p.width && y < p.height) readout = pixel_readout(p, x, y);
    }
    return readout.c_str();
}
