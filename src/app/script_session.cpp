// The script file session. Module-wide: the script's file (as given, and
// from where the program started), the watch on it, the text last read,
// the stage a new script plays on, the problem of the last save, and a
// script the page handed over before the show started.
#include "app/script_session.h"

#include <cstdio>
#include <vector>

#include "app/output_file.h"
#include "app/startup.h"
#include "core/data_file.h"
#include "core/fatal.h"
#include "platform/watch/file_watch.h"
#include "script/file/script_show.h"
#include "script/file/script_text.h"

namespace {

// The one session the module keeps; open_script replaces it whole. last_text and problem together
// decide whether a save is read again; stage and staged come from script_stage and decide whether
// a page's script replaces the show at once.
struct ScriptSession {
    std::string name;  // as the command line gave it
    std::string path;  // from the folder the program started in
    FileWatch* watch = nullptr;
    std::string last_text;
    Stage stage = {};
    bool staged = false;
    std::string problem;
};
ScriptSession session;
// A page's script handed over before any stage exists. open_script plays it only when no --script
// file was read, and moves it out so it plays once; a later hand-over replaces an earlier one.
ScriptShowPointer page_script;

// Empty, absolute and "-" names pass through as given; "shows/a.txt" with a start folder of "/s"
// becomes "/s/shows/a.txt".
std::string from_start_dir(const std::string& start_dir, const std::string& path) {
    if (path.empty() || path[0] == '/' || path == "-") return path;
    return start_dir + "/" + path;
}

// The file's text, or a fault for the file as a whole.
bool read_script_file(const std::string& path, std::string* text, ScriptFault* fault) {
    DataFile file;
    const DataFileStatus status = open_data_file(path.c_str(), &file);
    if (status == DATA_FILE_MISSING) {
        *fault = {{}, "expected a script file, found none that can be read"};
        return false;
    }
    if (status == DATA_FILE_NOT_REGULAR) {
        *fault = {{}, "expected a script file, found something else (a folder, a FIFO or a device)"};
        return false;
    }
    // One byte past the largest script is read so that a longer file is told apart from one of
    // exactly LARGEST_SCRIPT bytes: only the longer one gives got > LARGEST_SCRIPT.
    std::vector<char> bytes(LARGEST_SCRIPT + 1);
    const std::size_t got = read_data_file(&file, bytes.data(), bytes.size());
    close_data_file(&file);
    if (got > LARGEST_SCRIPT) {
        *fault = {{}, "expected a script of at most 1 MiB"};
        return false;
    }
    text->assign(bytes.data(), got);
    return true;
}

// Text to a model to a show whose pictures are read and checked.
ScriptShowPointer script_from_text(const std::string& text, ScriptModel* model, ScriptFault* fault) {
    if (!read_script_text(text, model, fault)) return nullptr;
    return make_script_show(*model, fault);
}

void write_text(const std::string& path, const std::string& text) {
    // "-" is standard output; the flush is checked so a lost write ends here rather than
    // unnoticed.
    if (path == "-") {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            fatal_error("Cannot write:-");
        }
        return;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // A failed close counts as a failed write, since buffered bytes may not have reached the file.
    if (out != nullptr && std::fclose(out) != 0) written = false;
    if (!written) {
        // Only a file this call opened is removed; when fopen failed there is nothing of this
        // call's to remove.
        if (out != nullptr) remove_unfinished_output(path);
        fatal_error(("Cannot write:" + path).c_str());
    }
}

}  // namespace

int open_script(const Options& options, const std::string& start_dir, Show* show) {
    session = ScriptSession();
    ScriptModel model;
    ScriptShowPointer script;
    if (!options.script_file.empty()) {
        session.name = options.script_file;
        session.path = from_start_dir(start_dir, options.script_file);
        ScriptFault fault;
        std::string text;
        // The fault names the file as the command line gave it, not the path joined to the start
        // folder.
        if (!read_script_file(session.path, &text, &fault) ||
            (script = script_from_text(text, &model, &fault)) == nullptr) {
            std::fprintf(stderr, "sixbit: %s\n", fault_text(session.name, fault).c_str());
            return EXIT_BAD_COMMAND_LINE;
        }
        session.last_text = text;
    }
    if (!options.write_script.empty()) {
        // The --script model when one was read, else the built-in one; EXIT_SHOW_ENDED means the
        // show never plays.
        write_text(from_start_dir(start_dir, options.write_script),
                   write_script_text(script != nullptr ? model : builtin_script_model()));
        return EXIT_SHOW_ENDED;
    }
    // A --script file wins over a page's script.
    if (script == nullptr && page_script != nullptr) script = std::move(page_script);
    if (script != nullptr) *show = start_script_show(std::move(script));
    if (options.watch) session.watch = file_watch_start(session.path, false);
    return DEMO_PLAYING;
}

void script_stage(const Stage& stage) {
    session.stage = stage;
    session.staged = true;
}

bool script_frame(Show* show) {
    if (session.watch == nullptr || !file_watch_changed(session.watch)) return false;
    std::string text;
    ScriptFault fault;
    ScriptModel model;
    ScriptShowPointer script;
    const bool read = read_script_file(session.path, &text, &fault);
    // A save that leaves the text as it was (a touch) changes nothing.
    if (read && text == session.last_text && session.problem.empty()) return false;
    if (read) {
        // Kept before the check, so saving the same faulty text again is caught here and the fault
        // is not said twice.
        session.last_text = text;
        script = script_from_text(text, &model, &fault);
    }
    if (script == nullptr) {
        const std::string problem = fault_text(session.name, fault);
        // Only a fault that differs from the last one is printed; the same one stays quiet but
        // stays the problem.
        if (problem != session.problem) {
            std::fprintf(stderr, "sixbit: %s\nsixbit: the show goes on with the last good script\n", problem.c_str());
        }
        session.problem = problem;
        return false;
    }
    session.problem.clear();
    *show = replace_script_show(std::move(script), session.stage);
    std::fprintf(stderr, "sixbit: %s read again, playing on at %.3f s\n", session.name.c_str(), demo_time / 1e6);
    return true;
}

const std::string& script_problem() { return session.problem; }

std::string load_script_text(const std::string& text, const std::string& name, Show* show) {
    ScriptModel model;
    ScriptFault fault;
    ScriptShowPointer script = script_from_text(text, &model, &fault);
    if (script == nullptr) return fault_text(name, fault);
    // Once the player is set up the script replaces the show at once; before that it waits in
    // page_script for open_script.
    if (session.staged) {
        *show = replace_script_show(std::move(script), session.stage);
    } else {
        page_script = std::move(script);
    }
    return "";
}

bool waiting_script_scenes(const Scene** scenes, int* count) {
    // Without a waiting script, scenes and count stay as they were.
    if (page_script == nullptr) return false;
    const std::span<const Scene> waiting = script_show_scenes(*page_script);
    *scenes = waiting.data();
    *count = static_cast<int>(waiting.size());
    return true;
}

void close_script() {
    file_watch_stop(session.watch);
    session.watch = nullptr;
    // With no stage, a page's script handed over after this waits for the next start instead of
    // replacing a closed show.
    session.staged = false;
}
