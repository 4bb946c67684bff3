// The script file: the text a person edits. Each line is a keyword and its
// values; '#' starts a comment; blank lines are skipped:
//
//   sixbit-script 1                      the first line: the format's version
//   picture N NAME [FILE]                N 0..168: a PCX file in the data folder,
//                                        184..199: a work picture (no file)
//   scene SECONDS "NAME"                 where a scene begins (the scene keys)
//   record NAME KIND FIELD=V,V... ...    a parameter record, every field of its kind
//   track ["TITLE"]                      a track; its cues follow, one a line:
//   START END "EFFECT" SRC1 SRC2 DST RECORD [init=SECONDS]
//   end                                  the last line, so a file saved half-way is refused
//
// Times are seconds of demo time with at most six decimals; a picture or a
// record that a cue does not use is "-". Names are those of the picture
// lines and record lines; effects are named as the time overlay names them.
// A file's parts may come in any order; tracks play in the order they are
// written. The text written for a model is read back as the same model,
// and writing that gives the same text again.
#pragma once

#include <string>
#include <string_view>

#include "script/file/script_model.h"

constexpr int SCRIPT_VERSION = 1;
// A script file holds at most this many bytes.
constexpr std::size_t LARGEST_SCRIPT = 1 << 20;

// Reads a script's text into `model`: its syntax, names, numbers and
// ranges, then check_script. False with the first fault.
bool read_script_text(std::string_view text, ScriptModel* model, ScriptFault* fault);
// The text of a model: a header that says how to edit it, then its
// pictures, scenes, records and tracks, each in aligned columns.
std::string write_script_text(const ScriptModel& model);
// "FILE:LINE:COLUMN: MESSAGE", or "FILE: MESSAGE" for the file as a whole.
std::string fault_text(const std::string& file, const ScriptFault& fault);

// A time as a file writes it: seconds, as few decimals as it needs.
std::string seconds_text(std::int32_t microseconds);
