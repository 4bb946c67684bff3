// The on-screen signs' shape and fade, shared by the platforms that draw
// them: a dark box in the middle of the output holding a symbol (pause
// bars, a play triangle, a loudspeaker, seek arrows, a camera, a warning),
// a volume bar and lines of text, as a mask of the overlay's values; and
// how opaque the sign is since it was shown. Each platform paints the mask
// in its own pixel layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/overlay/overlay_mask.h"
#include "platform/platform.h"

// A sign is fully shown this long, then fades out over SIGN_FADE_MS.
constexpr std::uint32_t SIGN_HOLD_MS = 800;
constexpr std::uint32_t SIGN_FADE_MS = 400;

// The sign shown, kept by a platform between frames, and when it came.
struct SignCopy {
    bool shown = false;
    int symbol = 0;
    int level = 0;
    bool has_font = false;
    FontCopy font;
    std::string text;
    std::uint32_t since_ms = 0;
};
// Keeps `sign` (null: none) as shown at `now_ms` on the platform's clock.
void keep_sign(SignCopy* copy, const Sign* sign, std::uint32_t now_ms);

// 256 while the sign is held, then down to 0 at the end of the fade; 0 when
// none is shown. The clock may wrap.
int sign_opacity(const SignCopy& sign, std::uint32_t now_ms);
// The opacity of the frame a platform draws at `now_ms`; a sign whose fade
// has ended is no longer shown.
int fade_sign(SignCopy* sign, std::uint32_t now_ms);

// Fills `mask` (width x height bytes) with the sign drawn at `scale` output
// pixels per font pixel, centred in the output; all clear when none is shown.
void draw_sign_mask(std::vector<std::uint8_t>* mask, int width, int height, int scale, const SignCopy& sign);
