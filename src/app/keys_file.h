// Scripted input (headless, or in a window before the window's own keys): a
// text file of lines "N KEY", the key pressed just before the N-th presented
// frame (counting from 0). KEY is a key's name as SDL 1.2 gives it ("p",
// "left", "page up", "escape", ".", "[+]"...), in any case, with "shift+"
// before it for the key held with Shift ("shift+n", the previous scene), or
// "button N" for a joystick button. '#' starts a comment, on a line of its own or after a
// command; blank lines and trailing spaces are skipped. Lines are at most 256
// characters long; the file must be a regular file.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"

// The SDL 1.2 key symbol of a key name, or -1.
int key_symbol(const std::string& name);

// Reads the file into events in frame order; false with the reason in
// `error` (naming the file and line) when it cannot be read or parsed.
bool read_keys_file(const std::string& path, std::vector<ScriptedEvent>* events, std::string* error);
