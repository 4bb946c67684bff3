// The inspector's view, drawn into 32-bit pixel memory: the composed screen
// at a whole scale with the tracks' cues beside it, the pictures as
// thumbnails under them, the whole script against time at the bottom and a
// status line; or, with a picture chosen, that picture large with what it
// holds and the pixel under the pointer. The window draws it over its whole
// surface and the headless inspector's pictures are this view too; a
// browser draws its own from the same Inspection. How big each part is
// follows from the view's size: the layout is worked out once per frame and
// then drawn and hit-tested from the same record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/inspector/inspection.h"

// A rectangle of the view, in its pixels.
struct ViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool holds(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// What the viewer has chosen and where the pointer is. `picture` is a slot
// number (-1: none, the overview).
struct InspectorChoice {
    int picture = -1;
    bool pointer_in = false;  // the pointer is over the view
    int pointer_x = 0;
    int pointer_y = 0;
};

// Where one picture is drawn, and the rectangle of its label.
struct PictureBox {
    int index;  // into Inspection::pictures
    ViewRect image;
    ViewRect label;
};

struct InspectorLayout {
    int width = 0;
    int height = 0;
    int text_scale = 1;   // font pixels to view pixels
    int show_scale = 0;   // the composed screen's scale; 0: not shown (a picture is chosen)
    ViewRect show;        // the composed screen
    ViewRect text;        // the tracks' cues, or the chosen picture's facts
    ViewRect large;       // the chosen picture, large
    int chosen = -1;      // its index into Inspection::pictures; -1: none
    std::vector<PictureBox> boxes;
    ViewRect strip;       // the script against time: the bars' area
    int strip_pitch = 0;  // a track's row in it
    ViewRect status;      // the bottom line
};

// The layout of a width x height view. `screen_scale` is the scale the
// screen has without the inspector: a chosen picture is shown at it (each of
// its pixels 2 x 1 screen pixels, as the screen shows it) where it fits,
// smaller where it does not.
InspectorLayout lay_out_inspector(int width, int height, int screen_scale, const Inspection& inspection,
                                  const InspectorChoice& choice);

// Draws the view into `pixels` (words 0x00RRGGBB, rows `pitch` bytes apart).
// `screen` is the composed 320x240 screen shown beside the cues (null: left
// black). `cost_us` is what the last frame's inspector cost, shown in the
// status line (negative: not shown).
void draw_inspector(std::uint8_t* pixels, int pitch, const InspectorLayout& layout, const Inspection& inspection,
                    const InspectorChoice& choice, const std::uint32_t* screen, int cost_us);

// The picture pixel under a point of the view: which picture (index into
// Inspection::pictures, -1 for none) and its pixel.
struct PointedPixel {
    int picture = -1;
    int x = 0;
    int y = 0;
};
PointedPixel inspector_pixel_at(const InspectorLayout& layout, const Inspection& inspection, int x, int y);
// The picture whose thumbnail is at a point (index, -1 for none).
int inspector_box_at(const InspectorLayout& layout, int x, int y);
// The cue of the script's strip at a point (index into Inspection::script,
// -1 for none).
int inspector_cue_at(const InspectorLayout& layout, const Inspection& inspection, int x, int y);

// What a picture's pixel holds, as the read-out says it:
// "196 (37, 80)  red 12 green 40 blue 63", "188 (5, 9)  index 143: red 63 green 20 blue 0".
std::string pixel_readout(const InspectedPicture& picture, int x, int y);

// A picture's pixel as the screen shows it (0x00RRGGBB: each 6-bit
// component times 4, through the palette for a palette picture).
std::uint32_t shown_colour(const InspectedPicture& picture, int x, int y);

// The picture as the screen shows it, width x height (each pixel of it from
// the picture pixel under it: the whole picture at its own size, or a
// thumbnail), as RGBA bytes (4 per pixel, opaque), rows back to back: what a
// browser puts on a canvas.
void shown_rgba(const InspectedPicture& picture, int width, int height, std::uint8_t* rgba);
// The pixels a thumbnail of a picture needs to show it within width x height
// view pixels, each of its pixels twice as wide as tall: as many as the view
// pixels it fills, but no more than the picture has; at least 1 x 1.
void thumbnail_size(const InspectedPicture& picture, int width, int height, int* out_width, int* out_height);

// The next or previous picture to choose from `current` (a slot number, -1
// for none) in the order of Inspection::pictures, through none at either end.
int step_choice(const Inspection& inspection, int current, int step);

// A time as the inspector writes it: seconds with two decimals ("136.80").
std::string inspector_seconds(std::int32_t time);
