// What the counter needs to know of one ARM-state instruction word: whether
// an ARMv4T core (the ARM920T's ARM9TDMI) has it, and how the core's timing
// treats it (see cycle_model.h for the figures).
#pragma once

#include <cstdint>

enum class LoadSize : std::uint8_t { NONE, WORD, BYTE_OR_HALFWORD };

// How an instruction may change the flow: the penalty of a taken branch
// depends on it.
enum class PcWrite : std::uint8_t { NONE, BRANCH, LOAD };

struct ArmInstruction {
    // Null for an ARMv4T instruction, otherwise what it is ("CLZ",
    // "LDRD/STRD", "PLD", ...).
    const char* not_v4t;
    // Issue cycles beyond the first: a register-specified shift, a multiply,
    // the registers of a load or store multiple.
    std::uint8_t extra_cycles;
    // The register a load writes last (its value comes late), or -1.
    std::int8_t loaded_register;
    LoadSize load_size;
    PcWrite pc_write;
    // Registers read (bit n for rn), for the load-use interlocks.
    std::uint16_t reads;
    // Words a store moves (a store multiple: its registers), 0 for none.
    std::uint8_t store_words;
};

ArmInstruction decode_arm(std::uint32_t word);

// Extra cycles of an interlock: `load` is followed by `next` and then by
// `after_next`. A word loaded is ready one cycle late, a byte or halfword
// two.
int interlock_cycles(const ArmInstruction& load, const ArmInstruction& next, const ArmInstruction* after_next);
