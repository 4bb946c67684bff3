// An estimate of the cycles an ARM920T (the handheld's 200 MHz core) spends,
// fed with the instructions a run issues and the memory they touch. These
// are the model's parameters, all of them:
//
//   core (ARM9TDMI): 1 cycle per instruction; +1 for a data-processing
//     instruction with a register-specified shift; a loaded value used by
//     the next instruction +1 for a word and +2 for a byte or halfword (+1
//     when the instruction after next uses it); LDM/STM of n registers n
//     cycles (2 for one); a taken branch or a write to the PC +2, a load
//     into the PC +4; MUL/MLA +2, long multiplies +3. (SWP counts as a load
//     and a store: 2 cycles.)
//   caches: 16 KB instruction and 16 KB data, 32-byte lines, 8 sets of 64
//     ways (set = address bits 7..5), round-robin replacement in each set;
//     the data cache is write-back and allocates on reads only: a store that
//     hits marks its line dirty, one that misses goes to the write buffer.
//   write buffer: 4 addresses and 16 words; an entry of w words drains in
//     0.3 P + w P / 20 cycles, the entries one after another; a store that
//     finds it full waits; a line fill (instruction or data) waits for it to
//     drain. The words of one store multiple that miss the cache form one
//     entry. A dirty line that a fill evicts goes to the write buffer as an
//     entry of 8 words, and the fill waits until it has drained (the manual
//     documents cast-outs through the write buffer but not their order
//     against the fill; this is the more conservative one).
//   memory: a line fill costs P core cycles (P = 40; the counter also
//     reports P = 20 and P = 80, all at once: the caches' contents do not
//     depend on P, only the time). 64-entry TLBs (instruction and data) over
//     4 KB pages, fully associative with round-robin replacement; a miss
//     costs P.
//
// A memory access happens as its instruction issues, after the issue cycles
// of the instructions before it. Time is kept in twentieths of a cycle, so
// that every drain time is whole.
#pragma once

#include <cstdint>

constexpr int CACHE_SETS = 8;
constexpr int CACHE_WAYS = 64;
constexpr int LINE_BYTES = 32;
constexpr int TLB_ENTRIES = 64;
constexpr int PAGE_BYTES = 4096;
constexpr int WRITE_BUFFER_ENTRIES = 4;
constexpr int WRITE_BUFFER_WORDS = 16;
constexpr int EVICTED_LINE_WORDS = LINE_BYTES / 4;
constexpr int TICKS_PER_CYCLE = 20;

// The line fill costs the counter models side by side; the first is the one
// the per-function profile uses.
constexpr int FILL_COSTS = 3;
constexpr int FILL_COST[FILL_COSTS] = {40, 20, 80};

// A cache of 8 sets of 64 ways of 32-byte lines, round-robin in each set.
struct Cache {
    static constexpr std::uint32_t EMPTY = 0xffffffffu;
    std::uint32_t line[CACHE_SETS][CACHE_WAYS];  // address >> 5, or EMPTY
    bool dirty[CACHE_SETS][CACHE_WAYS];
    std::uint8_t next_victim[CACHE_SETS];
};

// A fully associative TLB of 4 KB pages, round-robin.
struct Tlb {
    static constexpr std::uint32_t EMPTY = 0xffffffffu;
    std::uint32_t page[TLB_ENTRIES];  // address >> 12, or EMPTY
    int next_victim;
    std::uint32_t last_page;  // the page of the last hit, checked first
};

struct WriteBufferEntry {
    std::int64_t done;  // tick at which it has drained
    int words;
};

// The time of one line fill cost P and where the stalls went.
struct Timing {
    int fill_cost;
    std::int64_t now;  // ticks
    WriteBufferEntry entries[WRITE_BUFFER_ENTRIES];  // oldest first
    int entry_count;
    int word_count;
    // Stall ticks: line fills (the P of each), waits for the write buffer
    // (before a fill, or with a full buffer), TLB misses.
    std::int64_t instruction_fill_ticks, data_fill_ticks, write_buffer_ticks, tlb_ticks;
};

// Counts that do not depend on P.
struct MemoryEvents {
    std::uint64_t instruction_fills, data_fills, evicted_dirty_lines, buffered_stores, instruction_tlb_misses,
        data_tlb_misses;
};

struct CycleModel {
    Cache instruction_cache, data_cache;
    Tlb instruction_tlb, data_tlb;
    Timing timing[FILL_COSTS];
    MemoryEvents events;
    std::uint64_t core_cycles;
    // The last data line touched, for the quick check of a repeat.
    std::uint32_t last_data_line;
    int last_data_way;
    // The newest write buffer entry holds the last word stored, which the
    // next word of the same store multiple joins.
    bool store_entry_open;
};

void model_reset(CycleModel* model);
// Core cycles, in program order.
void model_issue(CycleModel* model, std::uint64_t cycles);
// An instruction fetch from the line holding `address`.
void model_fetch(CycleModel* model, std::uint32_t address);
// A data load, or a store; `joins_entry` is set for the second and later
// words of one store multiple, which share a write buffer entry.
void model_load(CycleModel* model, std::uint32_t address);
void model_store(CycleModel* model, std::uint32_t address, bool joins_entry);

// Whole cycles so far at fill cost index k (rounded down).
inline std::uint64_t model_cycles(const CycleModel& model, int k) {
    return static_cast<std::uint64_t>(model.timing[k].now / TICKS_PER_CYCLE);
}
