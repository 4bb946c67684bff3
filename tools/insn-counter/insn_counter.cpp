// sixbit-insn-counter: a qemu TCG plugin (qemu-user, built for the host) that
// checks that a guest program runs ARMv4T instructions only and, given the
// program's symbols, counts the instructions of a run of sixbit-headless and
// estimates the cycles an ARM920T would spend on them (cycle_model.h holds
// the model and its parameters) per frame, per effect render and per
// function.
//
//   qemu-arm -cpu ti925t -plugin build/sixbit-insn-counter.so,out=OUT[,symbols=SYMS][,syscalls=FLAVOUR]
//            build-arm/sixbit-headless --fixed-fps 60 ...
//
// Every instruction translated is decoded (arm_decode.h); one that an ARMv4T
// core does not have (or any Thumb instruction: the build is ARM-only) is
// watched, and when it first runs the plugin says so at once on standard error
// (qemu's and the guest's) and lists it in OUT at exit:
//   not-v4t ADDRESS NAME SYMBOL TIMES
// Without symbols that is all the plugin does, at no cost to the run.
//
// With syscalls=old-abi or syscalls=eabi it also checks every system call the
// program makes against that flavour's list of the ARMv4T runtime
// (src/platform/linux_runtime/linux_calls.def) and convention: the old ABI's
// (swi 0x900000 + n, the handheld's 2.4-series kernel, only calls Linux 2.4
// has) or the EABI's (svc 0, the number in r7). qemu-arm runs either, call by
// call, by the swi's number: 0 is the EABI's, 0x900000 + n the old ABI's. A
// call off the list, or made by the other convention, is said at once on
// standard error and listed in OUT at exit:
//   not-listed NUMBER NAME CONVENTION TIMES
//
// SYMS holds one line per function of the guest program, "ADDRESS SIZE KIND
// NAME" (hexadecimal address and size, as nm -S prints them);
// scripts/bench/insn-symbols.sh writes it from the static binary's symbol
// table. KIND says what the function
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
// With symbols, OUT also receives at exit (cycles at P = 40 unless named;
// CORE is the issue cycles, the stalls are line fills of instructions and of
// data, waits for the write buffer and TLB misses, in cycles; FILLS are
// counts):
//   frame K INSTRUCTIONS SOFTFLOAT MATHS CYCLES CYCLES_P20 CYCLES_P80 CORE
//         IFILL DFILL WBWAIT TLB IFILLS DFILLS
//   section NAME CALLS INSTRUCTIONS MAXIMUM SOFTFLOAT CYCLES MAXIMUM_CYCLES
//         CYCLES_P20 CYCLES_P80 CORE IFILL DFILL WBWAIT TLB IFILLS DFILLS
//   function NAME INSTRUCTIONS CYCLES STALLS   (every function that ran in frames)
//   total INSTRUCTIONS SOFTFLOAT MATHS BEFORE  (BEFORE: before the first frame)
//
// The counts are kept per translated block: a callback as each block starts
// books the block before it (its instructions, its issue cycles, the branch
// penalty when the flow did not fall through) and fetches the new block's
// lines; a callback per memory access feeds the data side of the model at
// the access's place in the block's issue cycles. Marker functions are
// handled as their first block starts. The guest is assumed single-threaded,
// as sixbit-headless is.
//
// Loaded into qemu-aarch64 (64-bit ARM: the arm64 build, which must be
// linked statically so that its symbols' addresses are where it runs) the
// plugin counts instructions only: no instruction set check and no cycle
// model, which are the handheld's. The frame and section lines keep their
// fields; every cycle and fill field is then 0.
//
// Debian ships qemu's plugin support but not its header, so the few functions
// of the documented plugin API used here are declared below (API version 1, as
// in qemu 7.2).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "arm_decode.h"
#include "cycle_model.h"

extern "C" {

typedef std::uint64_t qemu_plugin_id_t;
typedef std::uint32_t qemu_plugin_meminfo_t;
// The start of qemu's record of the emulator: the target's name ("arm",
// "aarch64"...) comes first.
struct qemu_info_t {
    const char* target_name;
};
struct qemu_plugin_tb;
struct qemu_plugin_insn;

enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_CB_R_REGS, QEMU_PLUGIN_CB_RW_REGS };
enum qemu_plugin_mem_rw { QEMU_PLUGIN_MEM_R = 1, QEMU_PLUGIN_MEM_W, QEMU_PLUGIN_MEM_RW };

typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void* userdata);
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_vcpu_mem_cb_t)(unsigned int vcpu_index, qemu_plugin_meminfo_t info, std::uint64_t vaddr,
                                          void* userdata);
typedef void (*qemu_plugin_vcpu_syscall_cb_t)(qemu_plugin_id_t id, unsigned int vcpu_index, std::int64_t num,
                                              std::uint64_t a1, std::uint64_t a2, std::uint64_t a3, std::uint64_t a4,
                                              std::uint64_t a5, std::uint64_t a6, std::uint64_t a7, std::uint64_t a8);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb* tb, qemu_plugin_vcpu_udata_cb_t cb,
                                          enum qemu_plugin_cb_flags flags, void* userdata);
void qemu_plugin_register_vcpu_insn_exec_cb(struct qemu_plugin_insn* insn, qemu_plugin_vcpu_udata_cb_t cb,
                                            enum qemu_plugin_cb_flags flags, void* userdata);
void qemu_plugin_register_vcpu_mem_cb(struct qemu_plugin_insn* insn, qemu_plugin_vcpu_mem_cb_t cb,
                                      enum qemu_plugin_cb_flags flags, enum qemu_plugin_mem_rw rw, void* userdata);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);
void qemu_plugin_register_vcpu_syscall_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_syscall_cb_t cb);
std::size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb* tb, std::size_t idx);
std::uint64_t qemu_plugin_insn_vaddr(const struct qemu_plugin_insn* insn);
const void* qemu_plugin_insn_data(const struct qemu_plugin_insn* insn);
std::size_t qemu_plugin_insn_size(const struct qemu_plugin_insn* insn);
const char* qemu_plugin_insn_symbol(const struct qemu_plugin_insn* insn);
bool qemu_plugin_mem_is_store(qemu_plugin_meminfo_t info);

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
    std::uint64_t instructions, cycles, stall_ticks;
    std::uint64_t instructions_before_first_frame, cycles_before_first_frame, stall_ticks_before_first_frame;
};

// Every counter that only grows; a frame or a section is the difference of
// two of these.
struct Snapshot {
    std::uint64_t instructions, soft_float, maths;
    std::uint64_t core_cycles;
    std::int64_t ticks[FILL_COSTS];
    std::int64_t instruction_fill_ticks, data_fill_ticks, write_buffer_ticks, tlb_ticks;  // at FILL_COST[0]
    std::uint64_t instruction_fills, data_fills;
};

struct Section {
    std::string name;
    std::uint64_t calls, maximum_instructions, maximum_cycles;
    Snapshot total;
};

// A run of instructions of one function within a block.
struct Run {
    Function* function;
    std::uint32_t instructions, cycles;
};

struct Block;

// A memory instruction: the userdata of its access callback.
struct MemoryInstruction {
    Block* block;
    Function* function;
    std::uint32_t prefix_cycles;  // issue cycles of the block's instructions before it
    std::uint8_t store_words;     // accesses of one execution of a store multiple
};

struct Block {
    std::uint64_t start, end;  // end: the address after its last instruction
    std::uint32_t instructions, cycles;
    std::uint32_t soft_float_instructions, maths_instructions;
    PcWrite last_pc_write;
    Function* last_function;
    Kind marker;      // FRAME, START, STOP or RENDER when it starts a marker function
    int render_index;  // for RENDER: the section it names
    std::uint64_t fetched_at_epoch;  // instruction-side misses when its lines were last all present
    std::vector<Run> runs;
    std::unique_ptr<MemoryInstruction[]> memory;
};

// An instruction that an ARMv4T core does not have.
struct Offender {
    std::uint64_t address;
    std::string name, symbol;
    std::uint64_t times;
};

std::vector<Function> functions;  // sorted by start, never resized after loading
std::vector<Section> sections;    // index 0 is the present
std::deque<Offender> offenders;   // stable addresses: callbacks hold them
std::deque<Block> blocks;
bool counting = false;
// Under qemu-aarch64: instructions only (A64 words are not ARM-state ones).
bool a64 = false;
// Opened at installation: the guest may change its working directory.
std::FILE* out = nullptr;

// The system call check: the flavours of the runtime's list, the one the
// run is held to (0: none), the number of the last swi issued (the old ABI's
// call number or 0), and the calls off the list with their counts.
constexpr int OLD_ABI = 1;
constexpr int EABI = 2;
struct ListedCall {
    const char* name;
    std::int64_t number;
    int flavours;
};
const ListedCall LISTED_CALLS[] = {
#define LINUX_CALL(name, number, flavours) {#name, number, flavours},
#include "platform/linux_runtime/linux_calls.def"
#undef LINUX_CALL
};
int syscall_flavour = 0;
std::uint32_t last_swi = 0;
struct OffList {
    std::int64_t number;
    int convention;
    std::uint64_t times;
};
std::vector<OffList> off_list;

CycleModel model;
std::uint64_t all_instructions = 0, soft_float_instructions = 0, maths_instructions = 0;

// The block running now and the issue cycles of it already given to the
// model (the rest goes when the next block starts).
Block* current = nullptr;
std::uint32_t issued_in_block = 0;
// The store multiple whose words are arriving, and how many are still to come.
const MemoryInstruction* storing = nullptr;
int store_words_left = 0;

// Markers.
bool in_frame = false;
Snapshot frame_start{};
Snapshot before_first_frame{};
std::vector<Snapshot> frames;
bool in_section = false;
int section_render = -1;  // index into sections, -1 while no render was entered
Snapshot section_start{};

Snapshot now() {
    Snapshot s{};
    s.instructions = all_instructions;
    s.soft_float = soft_float_instructions;
    s.maths = maths_instructions;
    s.core_cycles = model.core_cycles;
    for (int k = 0; k < FILL_COSTS; ++k) s.ticks[k] = model.timing[k].now;
    const Timing& t = model.timing[0];
    s.instruction_fill_ticks = t.instruction_fill_ticks;
    s.data_fill_ticks = t.data_fill_ticks;
    s.write_buffer_ticks = t.write_buffer_ticks;
    s.tlb_ticks = t.tlb_ticks;
    s.instruction_fills = model.events.instruction_fills;
    s.data_fills = model.events.data_fills;
    return s;
}

Snapshot difference(const Snapshot& a, const Snapshot& b) {
    Snapshot d{};
    d.instructions = a.instructions - b.instructions;
    d.soft_float = a.soft_float - b.soft_float;
    d.maths = a.maths - b.maths;
    d.core_cycles = a.core_cycles - b.core_cycles;
    for (int k = 0; k < FILL_COSTS; ++k) d.ticks[k] = a.ticks[k] - b.ticks[k];
    d.instruction_fill_ticks = a.instruction_fill_ticks - b.instruction_fill_ticks;
    d.data_fill_ticks = a.data_fill_ticks - b.data_fill_ticks;
    d.write_buffer_ticks = a.write_buffer_ticks - b.write_buffer_ticks;
    d.tlb_ticks = a.tlb_ticks - b.tlb_ticks;
    d.instruction_fills = a.instruction_fills - b.instruction_fills;
    d.data_fills = a.data_fills - b.data_fills;
    return d;
}

void add_to(Snapshot* sum, const Snapshot& d) {
    sum->instructions += d.instructions;
    sum->soft_float += d.soft_float;
    sum->maths += d.maths;
    sum->core_cycles += d.core_cycles;
    for (int k = 0; k < FILL_COSTS; ++k) sum->ticks[k] += d.ticks[k];
    sum->instruction_fill_ticks += d.instruction_fill_ticks;
    sum->data_fill_ticks += d.data_fill_ticks;
    sum->write_buffer_ticks += d.write_buffer_ticks;
    sum->tlb_ticks += d.tlb_ticks;
    sum->instruction_fills += d.instruction_fills;
    sum->data_fills += d.data_fills;
}

unsigned long long cycles(std::int64_t ticks) { return static_cast<unsigned long long>(ticks / TICKS_PER_CYCLE); }

const Function* function_at(std::uint64_t address) {
    auto it = std::upper_bound(functions.begin(), functions.end(), address,
                               [](std::uint64_t a, const Function& f) { return a < f.start; });
    if (it == functions.begin()) return nullptr;
    --it;
    return address < it->end ? &*it : nullptr;
}

// --- Markers ---

void on_frame() {
    Snapshot n = now();
    if (in_frame) {
        frames.push_back(difference(n, frame_start));
    } else {
        before_first_frame = n;
        for (Function& f : functions) {
            f.instructions_before_first_frame = f.instructions;
            f.cycles_before_first_frame = f.cycles;
            f.stall_ticks_before_first_frame = f.stall_ticks;
        }
    }
    in_frame = true;
    frame_start = n;
}

void on_start() {
    in_section = true;
    section_render = -1;
    section_start = now();
}

void on_stop() {
    if (!in_section) return;
    Section& s = sections[static_cast<std::size_t>(section_render < 0 ? 0 : section_render)];
    Snapshot spent = difference(now(), section_start);
    s.calls += 1;
    add_to(&s.total, spent);
    s.maximum_instructions = std::max(s.maximum_instructions, spent.instructions);
    s.maximum_cycles = std::max<std::uint64_t>(s.maximum_cycles, cycles(spent.ticks[0]));
    in_section = false;
}

void on_render(int index) {
    if (in_section && section_render < 0) section_render = index;
}

void on_marker(Kind kind, int render_index) {
    switch (kind) {
    case FRAME:
        on_frame();
        break;
    case START:
        on_start();
        break;
    case STOP:
        on_stop();
        break;
    case RENDER:
        on_render(render_index);
        break;
    default:
        break;
    }
}

// A marker that does not start a block (never seen in practice).
void on_marker_instruction(unsigned int, void* userdata) {
    const Block* b = static_cast<const Block*>(userdata);
    on_marker(b->marker, b->render_index);
}

// --- The model's feed ---

// Books what is left of the running block: its issue cycles, its counts and,
// when the next block is not where it falls through to, the branch penalty.
void finish_block(std::uint64_t next_start) {
    Block* b = current;
    if (b == nullptr) return;
    std::uint32_t penalty = 0;
    if (next_start != b->end) penalty = b->last_pc_write == PcWrite::LOAD ? 4 : b->last_pc_write == PcWrite::BRANCH ? 2 : 0;
    if (!a64) model_issue(&model, b->cycles - issued_in_block + penalty);
    all_instructions += b->instructions;
    soft_float_instructions += b->soft_float_instructions;
    maths_instructions += b->maths_instructions;
    for (const Run& r : b->runs) {
        r.function->instructions += r.instructions;
        r.function->cycles += r.cycles;
    }
    if (b->last_function != nullptr) b->last_function->cycles += penalty;
    current = nullptr;
}

void fetch_block(Block* b) {
    if (a64) return;
    const std::uint64_t epoch = model.events.instruction_fills + model.events.instruction_tlb_misses;
    if (b->fetched_at_epoch == epoch) return;
    const std::int64_t before = model.timing[0].now;
    for (std::uint64_t line = b->start / LINE_BYTES; line <= (b->end - 1) / LINE_BYTES; ++line) {
        model_fetch(&model, static_cast<std::uint32_t>(line * LINE_BYTES));
    }
    b->fetched_at_epoch = model.events.instruction_fills + model.events.instruction_tlb_misses;
    if (!b->runs.empty()) b->runs.front().function->stall_ticks += static_cast<std::uint64_t>(model.timing[0].now - before);
}

void on_block(unsigned int, void* userdata) {
    Block* b = static_cast<Block*>(userdata);
    finish_block(b->start);
    if (b->marker != PLAIN) on_marker(b->marker, b->render_index);
    fetch_block(b);
    current = b;
    issued_in_block = 0;
}

void on_memory(unsigned int, qemu_plugin_meminfo_t info, std::uint64_t vaddr, void* userdata) {
    const MemoryInstruction* m = static_cast<const MemoryInstruction*>(userdata);
    if (m->block == current && m->prefix_cycles > issued_in_block) {
        model_issue(&model, m->prefix_cycles - issued_in_block);
        issued_in_block = m->prefix_cycles;
    }
    const std::int64_t before = model.timing[0].now;
    const std::uint32_t address = static_cast<std::uint32_t>(vaddr);
    if (qemu_plugin_mem_is_store(info)) {
        bool joins = m == storing && store_words_left > 0;
        if (joins) {
            --store_words_left;
        } else {
            storing = m;
            store_words_left = m->store_words - 1;
        }
        model_store(&model, address, joins);
    } else {
        model_load(&model, address);
    }
    if (m->function != nullptr) m->function->stall_ticks += static_cast<std::uint64_t>(model.timing[0].now - before);
}

// --- The instruction set check ---

void on_offender(unsigned int, void* userdata) {
    Offender* o = static_cast<Offender*>(userdata);
    if (o->times++ == 0) {
        std::fprintf(stderr, "sixbit-insn-counter: not ARMv4T: %s at 0x%llx (%s)\n", o->name.c_str(),
                     static_cast<unsigned long long>(o->address), o->symbol.c_str());
    }
}

void watch_offender(struct qemu_plugin_insn* insn, const char* name) {
    const char* symbol = qemu_plugin_insn_symbol(insn);
    offenders.push_back({qemu_plugin_insn_vaddr(insn), name, symbol != nullptr ? symbol : "?", 0});
    qemu_plugin_register_vcpu_insn_exec_cb(insn, on_offender, QEMU_PLUGIN_CB_NO_REGS, &offenders.back());
}

std::uint32_t instruction_word(const struct qemu_plugin_insn* insn) {
    std::uint32_t word = 0;
    std::memcpy(&word, qemu_plugin_insn_data(insn), sizeof word);
    return word;
}

// --- The system call check ---

const char* convention_name(int convention) { return convention == OLD_ABI ? "old-abi" : "eabi"; }

std::string call_name(std::int64_t number) {
    for (const ListedCall& c : LISTED_CALLS) {
        if (c.number == number) {
            std::string name = c.name;
            for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return name;
        }
    }
    return "?";
}

bool on_list(std::int64_t number, int convention) {
    if (convention != syscall_flavour) return false;
    for (const ListedCall& c : LISTED_CALLS) {
        if (c.number == number) return (c.flavours & syscall_flavour) != 0;
    }
    return false;
}

void on_swi(unsigned int, void* userdata) { last_swi = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(userdata)); }

void on_syscall(qemu_plugin_id_t, unsigned int, std::int64_t number, std::uint64_t, std::uint64_t, std::uint64_t,
                std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t) {
    const int convention = last_swi == 0 ? EABI : OLD_ABI;
    if (on_list(number, convention)) return;
    for (OffList& o : off_list) {
        if (o.number == number && o.convention == convention) {
            ++o.times;
            return;
        }
    }
    off_list.push_back({number, convention, 1});
    std::fprintf(stderr, "sixbit-insn-counter: system call off the %s list: %lld (%s) by the %s convention\n",
                 syscall_flavour == OLD_ABI ? "old ABI's" : "EABI's", static_cast<long long>(number),
                 call_name(number).c_str(), convention == OLD_ABI ? "old ABI's" : "EABI's");
}

// --- Translation ---

int render_section(const Function* f) {
    for (std::size_t k = 1; k < sections.size(); ++k) {
        if (sections[k].name == f->name) return static_cast<int>(k);
    }
    return 0;
}

void on_translate(qemu_plugin_id_t, struct qemu_plugin_tb* tb) {
    const std::size_t n = qemu_plugin_tb_n_insns(tb);
    // A64 blocks are counted as instructions only: no cycles, no memory
    // callbacks.
    std::vector<ArmInstruction> decoded(n, decode_arm(0xe1a00000));
    for (std::size_t i = 0; i < n && !a64; ++i) {
        struct qemu_plugin_insn* insn = qemu_plugin_tb_get_insn(tb, i);
        if (qemu_plugin_insn_size(insn) != 4) {
            decoded[i] = decode_arm(0xe1a00000);  // counted as a plain instruction
            watch_offender(insn, "Thumb state");
            continue;
        }
        const std::uint32_t word = instruction_word(insn);
        decoded[i] = decode_arm(word);
        if (decoded[i].not_v4t != nullptr) watch_offender(insn, decoded[i].not_v4t);
        // A swi (condition not 1111): its number tells the convention.
        if (syscall_flavour != 0 && (word & 0x0f000000u) == 0x0f000000u && (word >> 28) != 0xfu) {
            qemu_plugin_register_vcpu_insn_exec_cb(insn, on_swi, QEMU_PLUGIN_CB_NO_REGS,
                                                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(word & 0xffffffu)));
        }
    }
    if (!counting || n == 0) return;

    blocks.emplace_back();
    Block& b = blocks.back();
    b.start = qemu_plugin_insn_vaddr(qemu_plugin_tb_get_insn(tb, 0));
    b.end = qemu_plugin_insn_vaddr(qemu_plugin_tb_get_insn(tb, n - 1)) + 4;
    b.instructions = static_cast<std::uint32_t>(n);
    b.last_pc_write = decoded[n - 1].pc_write;
    b.marker = PLAIN;
    b.render_index = 0;
    b.fetched_at_epoch = ~0ull;
    b.memory.reset(new MemoryInstruction[n]);

    std::uint32_t prefix = 0;
    for (std::size_t i = 0; i < n; ++i) {
        struct qemu_plugin_insn* insn = qemu_plugin_tb_get_insn(tb, i);
        const std::uint64_t address = qemu_plugin_insn_vaddr(insn);
        Function* f = const_cast<Function*>(function_at(address));
        const ArmInstruction& d = decoded[i];
        std::uint32_t c = a64 ? 0 : 1 + d.extra_cycles;
        if (!a64 && i + 1 < n) c += static_cast<std::uint32_t>(interlock_cycles(d, decoded[i + 1], i + 2 < n ? &decoded[i + 2] : nullptr));

        if (f != nullptr) {
            if (b.runs.empty() || b.runs.back().function != f) b.runs.push_back({f, 0, 0});
            b.runs.back().instructions += 1;
            b.runs.back().cycles += c;
            if (f->kind == SOFT_FLOAT) b.soft_float_instructions += 1;
            if (f->kind == MATHS) b.maths_instructions += 1;
            if (address == f->start && f->kind >= FRAME) {
                const int render = f->kind == RENDER ? render_section(f) : 0;
                if (i == 0) {
                    b.marker = f->kind;
                    b.render_index = render;
                } else {
                    // Rare: a marker within a block gets a block record of its own.
                    blocks.emplace_back();
                    blocks.back().marker = f->kind;
                    blocks.back().render_index = render;
                    qemu_plugin_register_vcpu_insn_exec_cb(insn, on_marker_instruction, QEMU_PLUGIN_CB_NO_REGS,
                                                           &blocks.back());
                }
            }
        }
        b.last_function = f;

        if (!a64 && (d.load_size != LoadSize::NONE || d.store_words > 0 || d.pc_write == PcWrite::LOAD)) {
            MemoryInstruction& m = b.memory[i];
            m = {&b, f, prefix, d.store_words};
            qemu_plugin_register_vcpu_mem_cb(insn, on_memory, QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_MEM_RW, &m);
        }
        prefix += c;
    }
    b.cycles = prefix;
    qemu_plugin_register_vcpu_tb_exec_cb(tb, on_block, QEMU_PLUGIN_CB_NO_REGS, &b);
}

// --- Output ---

void print_counts(const char* prefix, const Snapshot& s) {
    std::fprintf(out, "%s %llu %llu %llu %llu %llu %llu %llu %llu %llu\n", prefix, cycles(s.ticks[1]),
                 cycles(s.ticks[2]), static_cast<unsigned long long>(s.core_cycles),
                 cycles(s.instruction_fill_ticks), cycles(s.data_fill_ticks), cycles(s.write_buffer_ticks),
                 cycles(s.tlb_ticks), static_cast<unsigned long long>(s.instruction_fills),
                 static_cast<unsigned long long>(s.data_fills));
}

void on_exit(qemu_plugin_id_t, void*) {
    finish_block(~0ull);
    for (const Offender& o : offenders) {
        if (o.times == 0) continue;
        std::fprintf(out, "not-v4t 0x%llx %s %s %llu\n", static_cast<unsigned long long>(o.address),
                     o.name.c_str(), o.symbol.c_str(), static_cast<unsigned long long>(o.times));
    }
    for (const OffList& o : off_list) {
        std::fprintf(out, "not-listed %lld %s %s %llu\n", static_cast<long long>(o.number), call_name(o.number).c_str(),
                     convention_name(o.convention), static_cast<unsigned long long>(o.times));
    }
    if (counting) {
        char prefix[512];
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const Snapshot& f = frames[k];
            std::snprintf(prefix, sizeof prefix, "frame %zu %llu %llu %llu %llu", k,
                          static_cast<unsigned long long>(f.instructions),
                          static_cast<unsigned long long>(f.soft_float), static_cast<unsigned long long>(f.maths),
                          cycles(f.ticks[0]));
            print_counts(prefix, f);
        }
        for (const Section& s : sections) {
            if (s.calls == 0) continue;
            std::snprintf(prefix, sizeof prefix, "section %s %llu %llu %llu %llu %llu %llu", s.name.c_str(),
                          static_cast<unsigned long long>(s.calls),
                          static_cast<unsigned long long>(s.total.instructions),
                          static_cast<unsigned long long>(s.maximum_instructions),
                          static_cast<unsigned long long>(s.total.soft_float), cycles(s.total.ticks[0]),
                          static_cast<unsigned long long>(s.maximum_cycles));
            print_counts(prefix, s.total);
        }
        for (const Function& f : functions) {
            const std::uint64_t in_frames = f.instructions - f.instructions_before_first_frame;
            if (in_frames == 0) continue;
            const std::uint64_t stalls = f.stall_ticks - f.stall_ticks_before_first_frame;
            std::fprintf(out, "function %s %llu %llu %llu\n", f.name.c_str(), static_cast<unsigned long long>(in_frames),
                         static_cast<unsigned long long>(f.cycles - f.cycles_before_first_frame +
                                                         stalls / TICKS_PER_CYCLE),
                         static_cast<unsigned long long>(stalls / TICKS_PER_CYCLE));
        }
        std::fprintf(out, "total %llu %llu %llu %llu\n", static_cast<unsigned long long>(all_instructions),
                     static_cast<unsigned long long>(soft_float_instructions),
                     static_cast<unsigned long long>(maths_instructions),
                     static_cast<unsigned long long>(before_first_frame.instructions));
    }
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
        functions.push_back({address, address + size, kind, name, 0, 0, 0, 0, 0, 0});
        if (kind == RENDER) sections.push_back({name, 0, 0, 0, {}});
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

int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc, char** argv) {
    a64 = info != nullptr && info->target_name != nullptr && std::strcmp(info->target_name, "aarch64") == 0;
    sections.push_back({"Refresh", 0, 0, 0, {}});
    const char* symbols = nullptr;
    const char* out_path = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "symbols=", 8) == 0) symbols = argv[i] + 8;
        if (std::strncmp(argv[i], "out=", 4) == 0) out_path = argv[i] + 4;
        if (std::strncmp(argv[i], "syscalls=", 9) == 0) {
            const char* flavour = argv[i] + 9;
            syscall_flavour = std::strcmp(flavour, "old-abi") == 0 ? OLD_ABI : std::strcmp(flavour, "eabi") == 0 ? EABI : -1;
            if (syscall_flavour < 0) {
                std::fprintf(stderr, "sixbit-insn-counter: syscalls= takes old-abi or eabi, not %s\n", flavour);
                return -1;
            }
        }
    }
    if (a64) syscall_flavour = 0;
    if (out_path == nullptr) {
        std::fprintf(stderr, "sixbit-insn-counter: needs out=FILE (and symbols=FILE to count)\n");
        return -1;
    }
    if (symbols != nullptr && !load_symbols(symbols)) {
        std::fprintf(stderr, "sixbit-insn-counter: cannot read the symbols file %s\n", symbols);
        return -1;
    }
    out = std::fopen(out_path, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "sixbit-insn-counter: cannot write %s\n", out_path);
        return -1;
    }
    counting = symbols != nullptr;
    model_reset(&model);
    frames.reserve(16384);
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    if (syscall_flavour != 0) qemu_plugin_register_vcpu_syscall_cb(id, on_syscall);
    qemu_plugin_register_atexit_cb(id, on_exit, nullptr);
    return 0;
}
