// How far apart two words are, for naming the word a mistyped one was meant
// to be (an option, an effect, a picture).
#pragma once

#include <cstddef>
#include <string>

// The edits (a letter put in, taken out or changed) that turn a into b.
std::size_t edit_distance(const std::string& a, const std::string& b);
