// The browser platform (WebAssembly): the page's canvas shows the screen,
// the page's key presses and controls are the input, Web Audio plays the
// music and the browser's clock gives the ticks. There is no menu program
// and no hardware mixer: the volume scales the music this program plays.
//
// What it needs of the page, on the module object: `canvas`, a 320x240
// canvas element; `audio_context`, an AudioContext at 44,100 Hz made at the
// user's start gesture (none: the show plays silent); and optionally
// `overlay_canvas`, a 320x240 canvas over the screen for the time overlay
// and the signs, and `audio_output`, an audio node the music goes into on
// its way to the speakers (none: the context's destination). The page
// hands its key presses to web_key and its controls' commands to
// web_command (exported functions), and says with web_big_button whether
// its large play button covers the picture's middle. The page may also set
// `sign_said(symbol, text)`, called with each sign the show gives (what a
// live region says), and `sign_drawn(symbol)`, called when the sign drawn
// on the overlay canvas changes (0: none).
#pragma once

#include "platform/platform.h"

extern const Platform WEB_PLATFORM;
