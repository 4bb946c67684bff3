// The ARM920T cycle model (parameters in cycle_model.h): the caches and TLBs
// once, the write buffer and the clock once for each line fill cost.
#include "cycle_model.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int NO_WAY = -1;

int cache_set(std::uint32_t line) { return static_cast<int>(line & (CACHE_SETS - 1)); }

int find_way(const Cache& cache, std::uint32_t line) {
    const std::uint32_t* ways = cache.line[cache_set(line)];
    for (int w = 0; w < CACHE_WAYS; ++w) {
        if (ways[w] == line) return w;
    }
    return NO_WAY;
}

// Puts `line` in the next way of its set; says whether the line it replaced
// was dirty.
int allocate(Cache* cache, std::uint32_t line, bool* evicted_dirty) {
    const int set = cache_set(line);
    const int way = cache->next_victim[set];
    cache->next_victim[set] = static_cast<std::uint8_t>((way + 1) % CACHE_WAYS);
    *evicted_dirty = cache->line[set][way] != Cache::EMPTY && cache->dirty[set][way];
    cache->line[set][way] = line;
    cache->dirty[set][way] = false;
    return way;
}

// True on a hit; a miss replaces the next entry in turn.
bool tlb_lookup(Tlb* tlb, std::uint32_t address) {
    const std::uint32_t page = address / PAGE_BYTES;
    if (page == tlb->last_page) return true;
    for (int e = 0; e < TLB_ENTRIES; ++e) {
        if (tlb->page[e] == page) {
            tlb->last_page = page;
            return true;
        }
    }
    tlb->page[tlb->next_victim] = page;
    tlb->next_victim = (tlb->next_victim + 1) % TLB_ENTRIES;
    tlb->last_page = page;
    return false;
}

std::int64_t fill_ticks(const Timing& t) { return static_cast<std::int64_t>(t.fill_cost) * TICKS_PER_CYCLE; }

// 0.3 P + w P / 20 cycles, in twentieths of a cycle.
std::int64_t drain_ticks(const Timing& t, int words) {
    return static_cast<std::int64_t>(t.fill_cost) * (6 + words);
}

void retire_drained(Timing* t) {
    int gone = 0;
    while (gone < t->entry_count && t->entries[gone].done <= t->now) {
        t->word_count -= t->entries[gone].words;
        ++gone;
    }
    if (gone == 0) return;
    for (int e = gone; e < t->entry_count; ++e) t->entries[e - gone] = t->entries[e];
    t->entry_count -= gone;
}

// Waits, if need be, until the buffer has room for a new entry of `words`.
void wait_for_room(Timing* t, int words) {
    retire_drained(t);
    while (t->entry_count == WRITE_BUFFER_ENTRIES || t->word_count + words > WRITE_BUFFER_WORDS) {
        const std::int64_t until = t->entries[0].done;
        t->write_buffer_ticks += until - t->now;
        t->now = until;
        retire_drained(t);
    }
}

void add_entry(Timing* t, int words) {
    wait_for_room(t, words);
    const std::int64_t start = t->entry_count > 0 ? std::max(t->now, t->entries[t->entry_count - 1].done) : t->now;
    t->entries[t->entry_count++] = {start + drain_ticks(*t, words), words};
    t->word_count += words;
}

// One more word of the store multiple whose entry is the newest.
void extend_entry(Timing* t) {
    retire_drained(t);
    if (t->entry_count == 0) {
        add_entry(t, 1);
        return;
    }
    while (t->word_count + 1 > WRITE_BUFFER_WORDS) {
        const std::int64_t until = t->entries[0].done;
        t->write_buffer_ticks += until - t->now;
        t->now = until;
        retire_drained(t);
        if (t->entry_count == 0) {
            add_entry(t, 1);
            return;
        }
    }
    WriteBufferEntry& newest = t->entries[t->entry_count - 1];
    newest.words += 1;
    newest.done += t->fill_cost;  // P / 20 cycles more
    t->word_count += 1;
}

// A line fill: the write buffer drains first, then the line takes P.
void line_fill(Timing* t, std::int64_t* fill_ticks_spent) {
    if (t->entry_count > 0) {
        const std::int64_t until = std::max(t->now, t->entries[t->entry_count - 1].done);
        t->write_buffer_ticks += until - t->now;
        t->now = until;
        t->entry_count = 0;
        t->word_count = 0;
    }
    t->now += fill_ticks(*t);
    *fill_ticks_spent += fill_ticks(*t);
}

void tlb_miss(CycleModel* model) {
    for (Timing& t : model->timing) {
        t.now += fill_ticks(t);
        t.tlb_ticks += fill_ticks(t);
    }
}

}  // namespace

void model_reset(CycleModel* model) {
    std::memset(model, 0, sizeof *model);
    for (Cache* cache : {&model->instruction_cache, &model->data_cache}) {
        for (auto& set : cache->line) std::fill(std::begin(set), std::end(set), Cache::EMPTY);
    }
    for (Tlb* tlb : {&model->instruction_tlb, &model->data_tlb}) {
        std::fill(std::begin(tlb->page), std::end(tlb->page), Tlb::EMPTY);
        tlb->last_page = Tlb::EMPTY;
    }
    for (int k = 0; k < FILL_COSTS; ++k) model->timing[k].fill_cost = FILL_COST[k];
    model->last_data_line = Cache::EMPTY;
    model->last_data_way = NO_WAY;
}

void model_issue(CycleModel* model, std::uint64_t cycles) {
    model->core_cycles += cycles;
    for (Timing& t : model->timing) t.now += static_cast<std::int64_t>(cycles) * TICKS_PER_CYCLE;
}

void model_fetch(CycleModel* model, std::uint32_t address) {
    if (!tlb_lookup(&model->instruction_tlb, address)) {
        ++model->events.instruction_tlb_misses;
        tlb_miss(model);
    }
    const std::uint32_t line = address / LINE_BYTES;
    if (find_way(model->instruction_cache, line) != NO_WAY) return;
    bool evicted_dirty = false;  // never: nothing writes to the instruction cache
    allocate(&model->instruction_cache, line, &evicted_dirty);
    ++model->events.instruction_fills;
    for (Timing& t : model->timing) line_fill(&t, &t.instruction_fill_ticks);
}

namespace {

// The data cache's way for `address`, or NO_WAY; the TLB is looked up too.
int data_lookup(CycleModel* model, std::uint32_t address) {
    const std::uint32_t line = address / LINE_BYTES;
    if (line == model->last_data_line) return model->last_data_way;
    if (!tlb_lookup(&model->data_tlb, address)) {
        ++model->events.data_tlb_misses;
        tlb_miss(model);
    }
    const int way = find_way(model->data_cache, line);
    if (way != NO_WAY) {
        model->last_data_line = line;
        model->last_data_way = way;
    }
    return way;
}

}  // namespace

void model_load(CycleModel* model, std::uint32_t address) {
    if (data_lookup(model, address) != NO_WAY) return;
    const std::uint32_t line = address / LINE_BYTES;
    bool evicted_dirty = false;
    const int way = allocate(&model->data_cache, line, &evicted_dirty);
    ++model->events.data_fills;
    // The dirty line it replaces goes to the write buffer first, and the
    // fill waits until the buffer has drained it: the more conservative of
    // the two orders the ARM920T's manual leaves open.
    if (evicted_dirty) {
        ++model->events.evicted_dirty_lines;
        for (Timing& t : model->timing) add_entry(&t, EVICTED_LINE_WORDS);
    }
    for (Timing& t : model->timing) line_fill(&t, &t.data_fill_ticks);
    model->last_data_line = line;
    model->last_data_way = way;
}

void model_store(CycleModel* model, std::uint32_t address, bool joins_entry) {
    const int way = data_lookup(model, address);
    if (way != NO_WAY) {
        model->data_cache.dirty[cache_set(address / LINE_BYTES)][way] = true;
        model->store_entry_open = false;
        return;
    }
    ++model->events.buffered_stores;
    const bool extend = joins_entry && model->store_entry_open;
    for (Timing& t : model->timing) {
        if (extend) {
            extend_entry(&t);
        } else {
            add_entry(&t, 1);
        }
    }
    model->store_entry_open = true;
}
