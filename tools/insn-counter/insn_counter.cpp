// sixbit-insn-counter: a qemu TCG plugin (qemu-user, built for the host) that
// counts the guest instructions of a run of sixbit-headless per frame, per
// effect render and per function.
//
//   qemu-arm -cpu arm926 -plugin build/sixbit-insn-counter.so,symbols=SYMS,out=OUT
//            build-arm/sixbit-headless --fixed-fps 60 ...
//
// SYMS holds one line per function of the guest program, "ADDRESS SIZE KIND
// NAME" (hexadecimal address and size, as nm -S prints them); scripts/arm-bench.sh
// writes it from the static binary's symbol table. KIND says what the function
// is to the counter:
//   f      an ordinary function (counted in the flat profile)
//   s      a soft-float helper of the compiler's run-time library
//   m      a function of the C library's maths
//   frame  the player's per-frame step: each entry starts a new frame
//   start  the profiler's start: a measured section begins
//   stop   the profiler's stop: the section ends and is booked
//   render an effect render: the first one entered in a section names it
// A section in which no render was entered is the present ("Refresh").
//
// OUT receives, at exit:
//   frame K INSTRUCTIONS SOFTFLOAT MATHS        per frame, K from 0
//   section NAME CALLS TOTAL MAXIMUM SOFTFLOAT  per render, and Refresh
//   function NAME INSTRUCTIONS                  every function that ran in frames
//   total INSTRUCTIONS SOFTFLOAT MATHS BEFORE   BEFORE: before the first frame
//
// Counting is inline (a counter added to as each translated block or run of
// instructions executes); only the marker functions' entries call back into
// the plugin, a few times a frame. The guest is assumed single-threaded, as
// sixbit-headless is.
//
// Debian ships qemu's plugin support but not its header, so the few functions
// of the documented plugin API used here are declared below (API version 1, as
// in qemu 7.2).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {

typedef std::uint64_t qemu_plugin_id_t;
struct qemu_info_t;
struct qemu_plugin_tb;
struct qemu_plugin_insn;

enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_CB_R_REGS, QEMU_PLUGIN_CB_RW_REGS };
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };

typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void* userdata);
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* tb, enum qemu_plugin_op op, void* ptr,
                                              std::uint64_t imm);
void qemu_plugin_register_vcpu_insn_exec_inline(struct qemu_plugin_insn* insn, enum qemu_plugin_op op, void* ptr,
                                                std::uint64_t imm);
void qemu_plugin_register_vcpu_insn_exec_cb(struct qemu_plugin_insn* insn, qemu_plugin_vcpu_udata_cb_t cb,
                                            enum qemu_plugin_cb_flags flags, void* userdata);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);
std::size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb* tb, std::size_t idx);
std::uint64_t qemu_plugin_insn_vaddr(const struct qemu_plugin_insn* insn);
void qemu_plugin_outs(const char* string);

__attribute__((visibility("default"))) extern const int qemu_plugin_version;
__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info,
                                                               int argc, char** argv);

}  // extern "C"

const int qemu_plugin_version = 1;

namespace {

enum Kind { PLAIN, SOFT_FLOAT, MATHS, FRAME, START, STOP, RENDER };

struct Function {
    std::uint64_t start, end;
    Kind kind;
    std::string name;
    std::uint64_t instructions;
    std::uint64_t before_first_frame;
};

struct Section {
    std::string name;
    std::uint64_t calls, total, maximum, soft_float;
};

struct FrameCount {
    std::uint64_t instructions, soft_float, maths;
};

std::vector<Function> functions;  // sorted by start, never resized after loading
std::vector<Section> sections;    // index 0 is the present
std::vector<FrameCount> frames;
// Opened at installation: the guest may change its working directory.
std::FILE* out = nullptr;

// The inline counters.
std::uint64_t all_instructions = 0;
std::uint64_t soft_float_instructions = 0;
std::uint64_t maths_instructions = 0;

// Marker state.
bool in_frame = false;
FrameCount frame_start = {0, 0, 0};
FrameCount before_first_frame = {0, 0, 0};
std::uint64_t section_start = 0;
std::uint64_t section_soft_float_start = 0;
bool in_section = false;
int section_render = -1;  // index into sections, -1 while no render was entered

FrameCount now() { return {all_instructions, soft_float_instructions, maths_instructions}; }

const Function* function_at(std::uint64_t address) {
    auto it = std::upper_bound(functions.begin(), functions.end(), address,
                               [](std::uint64_t a, const Function& f) { return a < f.start; });
    if (it == functions.begin()) return nullptr;
    --it;
    return address < it->end ? &*it : nullptr;
}

void on_frame(unsigned int, void*) {
    FrameCount n = now();
    if (in_frame) {
        frames.push_back({n.instructions - frame_start.instructions, n.soft_float - frame_start.soft_float,
                          n.maths - frame_start.maths});
    } else {
        before_first_frame = n;
        for (Function& f : functions) f.before_first_frame = f.instructions;
    }
    in_frame = true;
    frame_start = n;
}

void on_start(unsigned int, void*) {
    in_section = true;
    section_render = -1;
    section_start = all_instructions;
    section_soft_float_start = soft_float_instructions;
}

void on_stop(unsigned int, void*) {
    if (!in_section) return;
    Section& s = sections[static_cast<std::size_t>(section_render < 0 ? 0 : section_render)];
    std::uint64_t spent = all_instructions - section_start;
    s.calls += 1;
    s.total += spent;
    s.maximum = std::max(s.maximum, spent);
    s.soft_float += soft_float_instructions - section_soft_float_start;
    in_section = false;
}

void on_render(unsigned int, void* userdata) {
    if (in_section && section_render < 0) section_render = static_cast<int>(reinterpret_cast<std::intptr_t>(userdata));
}

void on_translate(qemu_plugin_id_t, struct qemu_plugin_tb* tb) {
    std::size_t n = qemu_plugin_tb_n_insns(tb);
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &all_instructions, n);
    // Runs of instructions within one function are booked to it when their
    // first instruction executes.
    std::size_t i = 0;
    while (i < n) {
        struct qemu_plugin_insn* first = qemu_plugin_tb_get_insn(tb, i);
        std::uint64_t address = qemu_plugin_insn_vaddr(first);
        Function* f = const_cast<Function*>(function_at(address));
        std::size_t j = i + 1;
        while (j < n && function_at(qemu_plugin_insn_vaddr(qemu_plugin_tb_get_insn(tb, j))) == f) ++j;
        std::uint64_t run = j - i;
        if (f != nullptr) {
            qemu_plugin_register_vcpu_insn_exec_inline(first, QEMU_PLUGIN_INLINE_ADD_U64, &f->instructions, run);
            if (f->kind == SOFT_FLOAT) {
                qemu_plugin_register_vcpu_insn_exec_inline(first, QEMU_PLUGIN_INLINE_ADD_U64,
                                                           &soft_float_instructions, run);
            } else if (f->kind == MATHS) {
                qemu_plugin_register_vcpu_insn_exec_inline(first, QEMU_PLUGIN_INLINE_ADD_U64, &maths_instructions,
                                                           run);
            }
            if (address == f->start) {
                switch (f->kind) {
                case FRAME:
                    qemu_plugin_register_vcpu_insn_exec_cb(first, on_frame, QEMU_PLUGIN_CB_NO_REGS, nullptr);
                    break;
                case START:
                    qemu_plugin_register_vcpu_insn_exec_cb(first, on_start, QEMU_PLUGIN_CB_NO_REGS, nullptr);
                    break;
                case STOP:
                    qemu_plugin_register_vcpu_insn_exec_cb(first, on_stop, QEMU_PLUGIN_CB_NO_REGS, nullptr);
                    break;
                case RENDER: {
                    std::intptr_t index = 0;
                    for (std::size_t k = 1; k < sections.size(); ++k) {
                        if (sections[k].name == f->name) index = static_cast<std::intptr_t>(k);
                    }
                    qemu_plugin_register_vcpu_insn_exec_cb(first, on_render, QEMU_PLUGIN_CB_NO_REGS,
                                                           reinterpret_cast<void*>(index));
                    break;
                }
                default:
                    break;
                }
            }
        }
        i = j;
    }
}

void on_exit(qemu_plugin_id_t, void*) {
    for (std::size_t k = 0; k < frames.size(); ++k) {
        std::fprintf(out, "frame %zu %llu %llu %llu\n", k, static_cast<unsigned long long>(frames[k].instructions),
                     static_cast<unsigned long long>(frames[k].soft_float),
                     static_cast<unsigned long long>(frames[k].maths));
    }
    for (const Section& s : sections) {
        if (s.calls == 0) continue;
        std::fprintf(out, "section %s %llu %llu %llu %llu\n", s.name.c_str(), static_cast<unsigned long long>(s.calls),
                     static_cast<unsigned long long>(s.total), static_cast<unsigned long long>(s.maximum),
                     static_cast<unsigned long long>(s.soft_float));
    }
    for (const Function& f : functions) {
        std::uint64_t in_frames = f.instructions - f.before_first_frame;
        if (in_frames == 0) continue;
        std::fprintf(out, "function %s %llu\n", f.name.c_str(), static_cast<unsigned long long>(in_frames));
    }
    std::fprintf(out, "total %llu %llu %llu %llu\n", static_cast<unsigned long long>(all_instructions),
                 static_cast<unsigned long long>(soft_float_instructions),
                 static_cast<unsigned long long>(maths_instructions),
                 static_cast<unsigned long long>(before_first_frame.instructions));
    std::fclose(out);
}

bool parse_kind(const char* word, Kind* kind) {
    static const struct {
        const char* word;
        Kind kind;
    } KINDS[] = {{"f", PLAIN},   {"s", SOFT_FLOAT}, {"m", MATHS},       {"frame", FRAME},
                 {"start", START}, {"stop", STOP},  {"render", RENDER}};
    for (const auto& k : KINDS) {
        if (std::strcmp(word, k.word) == 0) {
            *kind = k.kind;
            return true;
        }
    }
    return false;
}

bool load_symbols(const char* path) {
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr) return false;
    char line[1024];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        unsigned long long address = 0, size = 0;
        char kind_word[16], name[900];
        if (std::sscanf(line, "%llx %llx %15s %899s", &address, &size, kind_word, name) != 4) continue;
        Kind kind;
        if (!parse_kind(kind_word, &kind)) continue;
        functions.push_back({address, address + size, kind, name, 0, 0});
        if (kind == RENDER) sections.push_back({name, 0, 0, 0, 0});
    }
    std::fclose(in);
    // Aliases share an address (the soft-float helpers have several names
    // each): keep one, a marker or a helper before a plain name. A function
    // without a size ends where the next begins.
    std::stable_sort(functions.begin(), functions.end(), [](const Function& a, const Function& b) {
        return a.start != b.start ? a.start < b.start : a.kind > b.kind;
    });
    functions.erase(std::unique(functions.begin(), functions.end(),
                                [](const Function& a, const Function& b) { return a.start == b.start; }),
                    functions.end());
    for (std::size_t k = 0; k + 1 < functions.size(); ++k) {
        if (functions[k].end == functions[k].start || functions[k].end > functions[k + 1].start) {
            functions[k].end = functions[k + 1].start;
        }
    }
    return true;
}

}  // namespace

int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t*, int argc, char** argv) {
    sections.push_back({"Refresh", 0, 0, 0, 0});
    const char* symbols = nullptr;
    const char* out_path = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "symbols=", 8) == 0) symbols = argv[i] + 8;
        if (std::strncmp(argv[i], "out=", 4) == 0) out_path = argv[i] + 4;
    }
    if (symbols == nullptr || out_path == nullptr) {
        qemu_plugin_outs("sixbit-insn-counter: needs symbols=FILE and out=FILE\n");
        return -1;
    }
    if (!load_symbols(symbols)) {
        qemu_plugin_outs("sixbit-insn-counter: cannot read the symbols file\n");
        return -1;
    }
    out = std::fopen(out_path, "w");
    if (out == nullptr) {
        qemu_plugin_outs("sixbit-insn-counter: cannot write the output file\n");
        return -1;
    }
    frames.reserve(16384);
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_atexit_cb(id, on_exit, nullptr);
    return 0;
}
