// The instruction counter: its decoder of ARM words (the ARMv4T check and the
// issue timing), its ARM920T cycle model on access patterns whose fills and
// waits are counted by hand, and the plugin itself under qemu-arm on two
// small programs: the calibration program (tools/calibration.S), whose
// measured frames are counted by hand below, and a program that runs
// instructions an ARMv4T core does not have; and under qemu-aarch64, where it
// counts instructions alone, on a small 64-bit ARM program
// (tools/a64_count.S).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "arm_decode.h"
#include "cycle_model.h"
#include "support/test_support.h"

namespace {

// --- Decoder ---

struct Encoding {
    std::uint32_t word;
    const char* text;
    const char* not_v4t;  // expected name, or nullptr for ARMv4T
    int extra_cycles;
    int loaded_register;
    LoadSize load_size;
    PcWrite pc_write;
    std::uint16_t reads;
    int store_words;
};

constexpr std::uint16_t R(int n) { return static_cast<std::uint16_t>(1u << n); }

const Encoding ENCODINGS[] = {
    {0xe1a00000, "mov r0, r0", nullptr, 0, -1, LoadSize::NONE, PcWrite::NONE, R(0), 0},
    {0xe0810312, "add r0, r1, r2, lsl r3", nullptr, 1, -1, LoadSize::NONE, PcWrite::NONE, R(1) | R(2) | R(3), 0},
    {0xe0810102, "add r0, r1, r2, lsl #2", nullptr, 0, -1, LoadSize::NONE, PcWrite::NONE, R(1) | R(2), 0},
    {0xe3510004, "cmp r1, #4", nullptr, 0, -1, LoadSize::NONE, PcWrite::NONE, R(1), 0},
    {0xe0000291, "mul r0, r1, r2", nullptr, 2, -1, LoadSize::NONE, PcWrite::NONE, R(1) | R(2), 0},
    {0xe0203291, "mla r0, r1, r2, r3", nullptr, 2, -1, LoadSize::NONE, PcWrite::NONE, R(1) | R(2) | R(3), 0},
    {0xe0810392, "umull r0, r1, r2, r3", nullptr, 3, -1, LoadSize::NONE, PcWrite::NONE, R(2) | R(3), 0},
    {0xe0e10392, "smlal r0, r1, r2, r3", nullptr, 3, -1, LoadSize::NONE, PcWrite::NONE, R(0) | R(1) | R(2) | R(3), 0},
    {0xe5910004, "ldr r0, [r1, #4]", nullptr, 0, 0, LoadSize::WORD, PcWrite::NONE, R(1), 0},
    {0xe7910102, "ldr r0, [r1, r2, lsl #2]", nullptr, 0, 0, LoadSize::WORD, PcWrite::NONE, R(1) | R(2), 0},
    {0xe5d10000, "ldrb r0, [r1]", nullptr, 0, 0, LoadSize::BYTE_OR_HALFWORD, PcWrite::NONE, R(1), 0},
    {0xe1d100b0, "ldrh r0, [r1]", nullptr, 0, 0, LoadSize::BYTE_OR_HALFWORD, PcWrite::NONE, R(1), 0},
    {0xe19100f2, "ldrsh r0, [r1, r2]", nullptr, 0, 0, LoadSize::BYTE_OR_HALFWORD, PcWrite::NONE, R(1) | R(2), 0},
    {0xe5810000, "str r0, [r1]", nullptr, 0, -1, LoadSize::NONE, PcWrite::NONE, R(0) | R(1), 1},
    {0xe1c100b0, "strh r0, [r1]", nullptr, 0, -1, LoadSize::NONE, PcWrite::NONE, R(0) | R(1), 1},
    {0xe59ff000, "ldr pc, [pc]", nullptr, 0, -1, LoadSize::NONE, PcWrite::LOAD, R(15), 0},
    {0xe8900001, "ldmia r0, {r0}", nullptr, 1, 0, LoadSize::WORD, PcWrite::NONE, R(0), 0},
    {0xe89c001e, "ldmia r12, {r1-r4}", nullptr, 3, 4, LoadSize::WORD, PcWrite::NONE, R(12), 0},
    {0xe8bd8010, "pop {r4, pc}", nullptr, 1, -1, LoadSize::NONE, PcWrite::LOAD, R(13), 0},
    {0xe92d4010, "push {r4, lr}", nullptr, 1, -1, LoadSize::NONE, PcWrite::NONE, R(13) | R(4) | R(14), 2},
    {0xe1010092, "swp r0, r2, [r1]", nullptr, 1, 0, LoadSize::WORD, PcWrite::NONE, R(1) | R(2), 1},
    {0xea000000, "b", nullptr, 0, -1, LoadSize::NONE, PcWrite::BRANCH, 0, 0},
    {0xeb000000, "bl", nullptr, 0, -1, LoadSize::NONE, PcWrite::BRANCH, 0, 0},
    {0xe12fff1e, "bx lr", nullptr, 0, -1, LoadSize::NONE, PcWrite::BRANCH, R(14), 0},
    {0xe1a0f00e, "mov pc, lr", nullptr, 0, -1, LoadSize::NONE, PcWrite::BRANCH, R(14), 0},
    {0xe10f0000, "mrs r0, cpsr", nullptr, 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xef000000, "svc 0", nullptr, 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    // What ARMv5 and later added.
    {0xe16f0f11, "clz r0, r1", "CLZ", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xf5d1f000, "pld [r1]", "PLD", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe1c100d0, "ldrd r0, r1, [r1]", "LDRD", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe1c100f0, "strd r0, r1, [r1]", "STRD", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe12fff31, "blx r1", "BLX", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xfa000000, "blx label", "BLX", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe1010050, "qadd r0, r0, r1", "QADD/QSUB", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe1000080, "smlabb r0, r0, r0, r0", "SMLA/SMUL halfword multiply", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe1200070, "bkpt 0", "BKPT", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe0400091, "umaal r0, r0, r1, r0", "UMAAL", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe1910f9f, "ldrex r0, [r1]", "LDREX/STREX", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe3000000, "movw r0, #0", "MOVW/MOVT", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe320f000, "nop (ARMv6K hint)", "hint (NOP, YIELD, WFI...)", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe6bf0f31, "rev r0, r1", "media or undefined", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xe7f000f0, "udf", "media or undefined", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xee1d0f70, "mrc p15, 0, r0, c13, c0, 3", "coprocessor", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xeef13a10, "vmrs r3, fpscr", "coprocessor", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
    {0xed910a00, "vldr s0, [r1]", "coprocessor", 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0},
};

TEST(ArmDecode, EachEncodingIsClassifiedAndTimed) {
    for (const Encoding& e : ENCODINGS) {
        SCOPED_TRACE(e.text);
        ArmInstruction i = decode_arm(e.word);
        if (e.not_v4t == nullptr) {
            EXPECT_EQ(i.not_v4t, nullptr) << i.not_v4t;
        } else {
            ASSERT_NE(i.not_v4t, nullptr);
            EXPECT_STREQ(i.not_v4t, e.not_v4t);
            continue;
        }
        EXPECT_EQ(i.extra_cycles, e.extra_cycles);
        EXPECT_EQ(i.loaded_register, e.loaded_register);
        EXPECT_EQ(i.load_size, e.load_size);
        EXPECT_EQ(i.pc_write, e.pc_write);
        EXPECT_EQ(i.reads, e.reads);
        EXPECT_EQ(i.store_words, e.store_words);
    }
}

// The condition field does not change what an instruction is.
TEST(ArmDecode, ConditionalFormsAreTheSameInstructions) {
    for (const Encoding& e : ENCODINGS) {
        if ((e.word >> 28) != 14) continue;
        SCOPED_TRACE(e.text);
        ArmInstruction always = decode_arm(e.word);
        ArmInstruction if_equal = decode_arm((e.word & 0x0fffffff) | 0x00000000);
        EXPECT_EQ(always.not_v4t == nullptr, if_equal.not_v4t == nullptr);
        EXPECT_EQ(always.extra_cycles, if_equal.extra_cycles);
        EXPECT_EQ(always.reads, if_equal.reads);
    }
}

TEST(ArmDecode, LoadUseInterlocks) {
    const ArmInstruction ldr = decode_arm(0xe5910000);     // ldr r0, [r1]
    const ArmInstruction ldrb = decode_arm(0xe5d10000);    // ldrb r0, [r1]
    const ArmInstruction ldm = decode_arm(0xe89c001e);     // ldmia r12, {r1-r4}
    const ArmInstruction uses_r0 = decode_arm(0xe2802001);  // add r2, r0, #1
    const ArmInstruction uses_r1 = decode_arm(0xe2812001);  // add r2, r1, #1
    const ArmInstruction uses_r4 = decode_arm(0xe2842001);  // add r2, r4, #1
    const ArmInstruction stores_r0 = decode_arm(0xe5830000);  // str r0, [r3]
    const ArmInstruction other = decode_arm(0xe3a07000);    // mov r7, #0
    const ArmInstruction sets_r0 = decode_arm(0xe3a00000);  // mov r0, #0
    struct Case {
        const char* what;
        const ArmInstruction* load;
        const ArmInstruction* next;
        const ArmInstruction* after_next;
        int cycles;
    } cases[] = {
        {"word used next", &ldr, &uses_r0, nullptr, 1},
        {"word stored next", &ldr, &stores_r0, nullptr, 1},
        {"word used after next", &ldr, &other, &uses_r0, 0},
        {"byte used next", &ldrb, &uses_r0, nullptr, 2},
        {"byte used after next", &ldrb, &other, &uses_r0, 1},
        {"byte overwritten, not read", &ldrb, &sets_r0, &other, 0},
        {"multiple, its last register used next", &ldm, &uses_r4, nullptr, 1},
        {"multiple, an earlier register used next", &ldm, &uses_r1, nullptr, 0},
        {"not a load", &other, &uses_r0, nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(interlock_cycles(*c.load, *c.next, c.after_next), c.cycles) << c.what;
    }
}

// --- Cycle model ---

constexpr std::uint32_t BASE = 0x100000;  // page- and set-aligned

// The three fill costs in the model's order (40, 20, 80).
struct PerCost {
    std::int64_t p40, p20, p80;
};

void expect_per_cost(const CycleModel& m, std::int64_t Timing::*field, PerCost cycles) {
    EXPECT_EQ(m.timing[0].*field, cycles.p40 * TICKS_PER_CYCLE) << "P = 40";
    EXPECT_EQ(m.timing[1].*field, cycles.p20 * TICKS_PER_CYCLE) << "P = 20";
    EXPECT_EQ(m.timing[2].*field, cycles.p80 * TICKS_PER_CYCLE) << "P = 80";
}

struct Model {
    CycleModel m;
    Model() { model_reset(&m); }
    void load_lines(std::uint32_t from, int lines, std::uint32_t stride = LINE_BYTES) {
        for (int k = 0; k < lines; ++k) model_load(&m, from + static_cast<std::uint32_t>(k) * stride);
    }
};

TEST(CycleModel, TheDataCacheHoldsSixteenKilobytes) {
    Model model;
    model.load_lines(BASE, 512);
    EXPECT_EQ(model.m.events.data_fills, 512u);
    EXPECT_EQ(model.m.events.data_tlb_misses, 4u);
    model.load_lines(BASE, 512);
    EXPECT_EQ(model.m.events.data_fills, 512u);
    // 32 KB read in turn: every line misses every time.
    model.load_lines(BASE, 1024);
    model.load_lines(BASE, 1024);
    EXPECT_EQ(model.m.events.data_fills, 512u + 512u + 1024u);
    expect_per_cost(model.m, &Timing::data_fill_ticks, {2048 * 40, 2048 * 20, 2048 * 80});
    expect_per_cost(model.m, &Timing::tlb_ticks, {8 * 40, 8 * 20, 8 * 80});
    EXPECT_EQ(model.m.core_cycles, 0u);
}

// 64 lines of set 0 fill it; a hit does not change which way is replaced
// next (round robin, not least recently used).
TEST(CycleModel, EachSetReplacesItsWaysInTurn) {
    Model model;
    const std::uint32_t SET_STRIDE = CACHE_SETS * LINE_BYTES;
    model.load_lines(BASE, 64, SET_STRIDE);
    model_load(&model.m, BASE);  // a hit on the oldest line
    EXPECT_EQ(model.m.events.data_fills, 64u);
    model_load(&model.m, BASE + 64 * SET_STRIDE);  // replaces the oldest all the same
    model_load(&model.m, BASE + 1 * SET_STRIDE);   // still there
    EXPECT_EQ(model.m.events.data_fills, 65u);
    model_load(&model.m, BASE);  // gone
    EXPECT_EQ(model.m.events.data_fills, 66u);
    model_load(&model.m, BASE + LINE_BYTES);  // another set, untouched
    EXPECT_EQ(model.m.events.data_fills, 67u);
}

TEST(CycleModel, TheTlbHoldsSixtyFourPagesInTurn) {
    Model model;
    model.load_lines(BASE, 64, PAGE_BYTES);
    EXPECT_EQ(model.m.events.data_tlb_misses, 64u);
    model_load(&model.m, BASE + 32);  // page 0, another line
    EXPECT_EQ(model.m.events.data_tlb_misses, 64u);
    model_load(&model.m, BASE + 64 * PAGE_BYTES);  // replaces page 0
    model_load(&model.m, BASE + 64);
    EXPECT_EQ(model.m.events.data_tlb_misses, 66u);
}

// Ticks of each fill cost's clock and write buffer waits since `from`.
struct Since {
    std::int64_t now[FILL_COSTS], write_buffer[FILL_COSTS];
    explicit Since(const CycleModel& m) {
        for (int k = 0; k < FILL_COSTS; ++k) {
            now[k] = m.timing[k].now;
            write_buffer[k] = m.timing[k].write_buffer_ticks;
        }
    }
};

void expect_since(const CycleModel& m, const Since& from, PerCost elapsed, PerCost waited) {
    const std::int64_t e[FILL_COSTS] = {elapsed.p40, elapsed.p20, elapsed.p80};
    const std::int64_t w[FILL_COSTS] = {waited.p40, waited.p20, waited.p80};
    for (int k = 0; k < FILL_COSTS; ++k) {
        EXPECT_EQ(m.timing[k].now - from.now[k], e[k] * TICKS_PER_CYCLE) << "P = " << FILL_COST[k];
        EXPECT_EQ(m.timing[k].write_buffer_ticks - from.write_buffer[k], w[k] * TICKS_PER_CYCLE)
            << "P = " << FILL_COST[k];
    }
}

// Eight single stores that miss, one a cycle: each is an entry of one word,
// draining in d = 0.3 P + P / 20 cycles after the one before. The fifth finds
// four entries and waits d - 4 cycles; the sixth to eighth wait d - 1 each.
TEST(CycleModel, StoresWaitForAFullWriteBuffer) {
    Model model;
    model_load(&model.m, BASE + 0x800);  // the page in the TLB
    const Since from(model.m);
    for (int k = 0; k < 8; ++k) {
        model_issue(&model.m, 1);
        model_store(&model.m, BASE + 4 * static_cast<std::uint32_t>(k), false);
    }
    EXPECT_EQ(model.m.events.buffered_stores, 8u);
    expect_since(model.m, from, {8 + 49, 8 + 21, 8 + 105}, {4 * 14 - 7, 4 * 7 - 7, 4 * 28 - 7});
}

// A store, a cycle, then a load that misses: the fill waits for the store's
// entry (d - 1 cycles), then takes P.
TEST(CycleModel, ALineFillWaitsForTheWriteBufferToDrain) {
    Model model;
    model_load(&model.m, BASE + 0x800);  // both pages in the TLB
    model_load(&model.m, BASE + PAGE_BYTES);
    const Since from(model.m);
    model_store(&model.m, BASE, false);
    model_issue(&model.m, 1);
    model_load(&model.m, BASE + PAGE_BYTES + 0x400);
    expect_since(model.m, from, {1 + 13 + 40, 1 + 6 + 20, 1 + 27 + 80}, {13, 6, 27});
    expect_per_cost(model.m, &Timing::data_fill_ticks, {3 * 40, 3 * 20, 3 * 80});
}

// The four words of a store multiple are one entry: 0.3 P + 4 P / 20 cycles.
TEST(CycleModel, AStoreMultipleIsOneEntry) {
    Model model;
    model_load(&model.m, BASE + PAGE_BYTES);  // the load's page and line, then the store's page
    model_store(&model.m, BASE + 0x800, false);
    const std::int64_t start40 = model.m.timing[0].now;
    for (int k = 1; k < 4; ++k) model_store(&model.m, BASE + 0x800 + 4 * static_cast<std::uint32_t>(k), true);
    model_issue(&model.m, 4);
    model_load(&model.m, BASE + PAGE_BYTES + 0x400);  // same page, a new line
    EXPECT_EQ(model.m.timing[0].write_buffer_ticks, (20 - 4) * TICKS_PER_CYCLE);
    EXPECT_EQ(model.m.timing[1].write_buffer_ticks, (10 - 4) * TICKS_PER_CYCLE);
    EXPECT_EQ(model.m.timing[2].write_buffer_ticks, (40 - 4) * TICKS_PER_CYCLE);
    EXPECT_EQ(model.m.timing[0].now - start40, (4 + 16 + 40) * TICKS_PER_CYCLE);
}

// 16 words fill the buffer: the next store waits for all of them (1.1 P).
TEST(CycleModel, TheWriteBufferHoldsSixteenWords) {
    Model model;
    model_store(&model.m, BASE, false);
    for (int k = 1; k < 16; ++k) model_store(&model.m, BASE + 4 * static_cast<std::uint32_t>(k), true);
    expect_per_cost(model.m, &Timing::write_buffer_ticks, {0, 0, 0});
    model_store(&model.m, BASE + 64, false);
    expect_per_cost(model.m, &Timing::write_buffer_ticks, {44, 22, 88});
}

// A dirty line that a fill replaces goes to the write buffer as 8 words
// (0.3 P + 8 P / 20 cycles), and that fill waits for them to drain; the next
// fill finds the buffer empty.
TEST(CycleModel, ADirtyLineIsWrittenBackThroughTheWriteBuffer) {
    Model model;
    const std::uint32_t SET_STRIDE = CACHE_SETS * LINE_BYTES;
    model_load(&model.m, BASE);
    model_store(&model.m, BASE + 4, false);  // a hit: the line is dirty, nothing buffered
    EXPECT_EQ(model.m.events.buffered_stores, 0u);
    model.load_lines(BASE + SET_STRIDE, 63, SET_STRIDE);
    EXPECT_EQ(model.m.events.evicted_dirty_lines, 0u);
    expect_per_cost(model.m, &Timing::write_buffer_ticks, {0, 0, 0});
    model_load(&model.m, BASE + 64 * SET_STRIDE);  // replaces the dirty line
    EXPECT_EQ(model.m.events.evicted_dirty_lines, 1u);
    expect_per_cost(model.m, &Timing::write_buffer_ticks, {28, 14, 56});
    model_load(&model.m, BASE + 64 * SET_STRIDE + LINE_BYTES);
    expect_per_cost(model.m, &Timing::write_buffer_ticks, {28, 14, 56});
}

TEST(CycleModel, InstructionFetchesHaveTheirOwnCacheAndTlb) {
    Model model;
    model_fetch(&model.m, BASE);
    model_fetch(&model.m, BASE + 4);
    model_load(&model.m, BASE);
    EXPECT_EQ(model.m.events.instruction_fills, 1u);
    EXPECT_EQ(model.m.events.instruction_tlb_misses, 1u);
    EXPECT_EQ(model.m.events.data_fills, 1u);
    EXPECT_EQ(model.m.events.data_tlb_misses, 1u);
    expect_per_cost(model.m, &Timing::instruction_fill_ticks, {40, 20, 80});
    model_issue(&model.m, 3);
    EXPECT_EQ(model.m.core_cycles, 3u);
    expect_per_cost(model.m, &Timing::now, {3 + 4 * 40, 3 + 4 * 20, 3 + 4 * 80});
}

// --- The plugin under qemu ---

#if defined(SIXBIT_CALIBRATION_ELF) || defined(SIXBIT_A64_COUNT_ELF)

// Runs `program` under `qemu` (the emulator and its options) with the
// plugin; returns what the plugin wrote, and its standard error in *errors.
std::string run_plugin(const std::string& qemu, const std::string& program, const std::string& symbols,
                       const std::string& name, std::string* errors, const std::string& more_options = "") {
    const std::string dir = scratch_dir(name);
    const std::string out = dir + "/out.txt";
    std::string options = std::string(SIXBIT_INSN_COUNTER) + ",out=" + out;
    if (!symbols.empty()) options += ",symbols=" + symbols;
    if (!more_options.empty()) options += "," + more_options;
    const std::string command =
        qemu + " -plugin " + options + " " + program + " > " + dir + "/stdout.txt 2> " + dir + "/stderr.txt";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    std::ifstream err(dir + "/stderr.txt");
    std::stringstream err_text;
    err_text << err.rdbuf();
    *errors = err_text.str();
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The frame lines of the plugin's output, by frame number.
std::map<int, std::vector<unsigned long long>> frame_lines(const std::string& text) {
    std::map<int, std::vector<unsigned long long>> frames;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        int k = 0;
        words >> kind >> k;
        if (kind != "frame") continue;
        unsigned long long v;
        while (words >> v) frames[k].push_back(v);
    }
    return frames;
}

#endif

#if defined(SIXBIT_CALIBRATION_ELF)

// The measured frames of the calibration program, counted by hand. Every
// measured frame holds, besides its case: frame_marker's return (1 + 2), the
// call of the case (1 + 2), the case's return (1 + 2) and the call of the
// next frame_marker (1 + 2). Issue cycles are 1 an instruction plus what
// calibration.S notes; a memory access happens as its instruction issues.
struct CalibrationFrame {
    const char* what;
    int frame;
    unsigned long long instructions, cycles40, cycles20, cycles80, core, ifill, dfill, wbwait, tlb, ifills, dfills;
};

const CalibrationFrame CALIBRATION[] = {
    // 19 instructions, 36 issue cycles and the return's 3; all in the caches.
    {"issue timing", 1, 22, 48, 48, 48, 48, 0, 0, 0, 0, 0, 0},
    // 2 + 1,024 x 3 instructions + the return; the loop's branch is taken
    // 1,023 times (+2 each); 1,024 data line fills.
    {"32 KB read", 3, 3078, 5132 + 1024 * 40, 5132 + 1024 * 20, 5132 + 1024 * 80, 5132, 0, 1024 * 40, 0, 0, 0, 1024},
    // Stores at cycles 1..8 of the case: with d = 0.3 P + P / 20 (14, 7,
    // 28), the fifth waits d - 4 and the next three d - 1 each: 4 d - 7.
    {"eight stores", 6, 13, 21 + 49, 21 + 21, 21 + 105, 21, 0, 0, 49, 0, 0, 0},
    // The store's entry drains in d; the load one cycle later waits d - 1,
    // then its line takes P.
    {"fill after a store", 9, 6, 14 + 13 + 40, 14 + 6 + 20, 14 + 27 + 80, 14, 0, 40, 13, 0, 0, 1},
    // The store multiple (4 cycles) is one entry of 4 words, 0.5 P; the
    // load waits 0.5 P - 4.
    {"fill after a store multiple", 12, 6, 17 + 16 + 40, 17 + 6 + 20, 17 + 36 + 80, 17, 0, 40, 16, 0, 0, 1},
    // 128 fills and 8 new pages; the first fill of the second half evicts
    // the dirty line: 8 words, which that fill waits 0.7 P for.
    {"dirty line written back", 14, 393, 653 + 5120 + 320 + 28, 653 + 2560 + 160 + 14, 653 + 10240 + 640 + 56, 653, 0,
     5120, 28, 320, 0, 128},
    // 4,353 instructions in 545 lines; the warm-up frame evicted every line,
    // so frame_marker's line and the 545 miss, and _start's line, reloaded
    // when the warm-up returned, misses once the run has evicted it again.
    {"17 KB of code", 16, 4356, 4364 + 547 * 40, 4364 + 547 * 20, 4364 + 547 * 80, 4364, 547 * 40, 0, 0, 0, 547, 0},
};

TEST(InsnCounterPlugin, CalibrationFramesMatchTheirCountsByHand) {
    std::string errors;
    const std::string text =
        run_plugin(std::string(SIXBIT_QEMU_ARM) + " -cpu ti925t", SIXBIT_CALIBRATION_ELF, SIXBIT_CALIBRATION_SYMBOLS, "insn_counter_calibration", &errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(text.find("not-v4t"), std::string::npos) << text;
    const auto frames = frame_lines(text);
    ASSERT_EQ(frames.size(), 17u) << text;
    for (const CalibrationFrame& c : CALIBRATION) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(frames.count(c.frame), 1u);
        const std::vector<unsigned long long> expected = {c.instructions, 0, 0, c.cycles40, c.cycles20, c.cycles80,
                                                          c.core, c.ifill, c.dfill, c.wbwait, c.tlb, c.ifills, c.dfills};
        EXPECT_EQ(frames.at(c.frame), expected);
    }
}

TEST(InsnCounterPlugin, InstructionsAnArmV4TCoreLacksAreNamed) {
    std::string errors;
    const std::string text = run_plugin(std::string(SIXBIT_QEMU_ARM) + " -cpu arm926", SIXBIT_NOT_V4T_ELF, "", "insn_counter_not_v4t", &errors);
    for (const char* name : {"CLZ", "PLD", "LDRD"}) {
        EXPECT_NE(errors.find(std::string("not ARMv4T: ") + name + " at 0x"), std::string::npos) << errors;
        EXPECT_NE(text.find(std::string(" ") + name + " _start 1\n"), std::string::npos) << text;
    }
    EXPECT_EQ(text.find("frame"), std::string::npos) << "counting without symbols";
}

// Each flavour's list holds write; clock_gettime is the EABI's alone and
// exit the old ABI's; a call by the other flavour's convention is off the
// list, whatever its number. Without syscalls= nothing is checked.
TEST(InsnCounterPlugin, SystemCallsOffTheFlavoursListAreNamed) {
    struct Case {
        const char* flavour;
        std::vector<std::string> listed;
    } cases[] = {
        {"old-abi", {"not-listed 4 write eabi 1\n", "not-listed 263 clock_gettime eabi 1\n"}},
        {"eabi", {"not-listed 4 write old-abi 1\n", "not-listed 1 exit old-abi 1\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flavour);
        std::string errors;
        const std::string text = run_plugin(std::string(SIXBIT_QEMU_ARM) + " -cpu ti925t", SIXBIT_SYSCALLS_ELF, "",
                                            std::string("insn_counter_syscalls_") + c.flavour, &errors,
                                            std::string("syscalls=") + c.flavour);
        std::string all;
        for (const std::string& line : c.listed) {
            EXPECT_NE(text.find(line), std::string::npos) << text;
            all += line;
        }
        EXPECT_EQ(text, all);
        EXPECT_NE(errors.find("system call off the"), std::string::npos) << errors;
    }
    std::string errors;
    const std::string text =
        run_plugin(std::string(SIXBIT_QEMU_ARM) + " -cpu ti925t", SIXBIT_SYSCALLS_ELF, "", "insn_counter_syscalls", &errors);
    EXPECT_EQ(text, "");
    EXPECT_EQ(errors, "");
}

#else

TEST(InsnCounterPlugin, SystemCallsOffTheFlavoursListAreNamed) {
    GTEST_SKIP() << "needs arm-none-eabi-gcc and qemu-arm (scripts/install-deps.sh --tests) and a build "
                    "without sanitizers, whose plugin qemu can load";
}

TEST(InsnCounterPlugin, CalibrationFramesMatchTheirCountsByHand) {
    GTEST_SKIP() << "needs arm-none-eabi-gcc and qemu-arm (scripts/install-deps.sh --tests) and a build "
                    "without sanitizers, whose plugin qemu can load";
}

#endif

// Under qemu-aarch64 the plugin counts instructions alone: every A64
// instruction once, none of them named as foreign to the ARMv4T, and every
// cycle and fill field 0.
#if defined(SIXBIT_A64_COUNT_ELF)

TEST(InsnCounterPlugin, CountsOnlyInstructionsOf64BitArm) {
    std::string errors;
    const std::string text = run_plugin(SIXBIT_QEMU_AARCH64, SIXBIT_A64_COUNT_ELF, SIXBIT_A64_COUNT_SYMBOLS,
                                        "insn_counter_a64", &errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(text.find("not-v4t"), std::string::npos) << text;
    const auto frames = frame_lines(text);
    ASSERT_EQ(frames.size(), 2u) << text;
    std::vector<unsigned long long> expected(13, 0);
    expected[0] = 303;
    EXPECT_EQ(frames.at(0), expected);
    expected[0] = 3004;
    EXPECT_EQ(frames.at(1), expected);
}

#else

TEST(InsnCounterPlugin, CountsOnlyInstructionsOf64BitArm) {
    GTEST_SKIP() << "needs aarch64-linux-gnu-gcc and qemu-aarch64 (scripts/install-deps.sh --cross arm64) and a "
                    "build without sanitizers, whose plugin qemu can load";
}

#endif

}  // namespace
