// ARM-state instruction words, decoded as far as the counter needs: the
// ARMv4T check and the ARM9TDMI's issue timing. The encodings are those of
// the ARM Architecture Reference Manual; everything that ARMv5 and later
// added to the ARM state is named rather than decoded.
#include "arm_decode.h"

namespace {

// Turns the 4-bit register field at low_bit into a one-bit mask: a field holding 3 gives 0x0008.
constexpr std::uint16_t reg(std::uint32_t word, int low_bit) {
    return static_cast<std::uint16_t>(1u << ((word >> low_bit) & 15));
}
constexpr int reg_number(std::uint32_t word, int low_bit) { return static_cast<int>((word >> low_bit) & 15); }

// Describes an instruction legal in ARMv4T that reads no register, loads none (-1), leaves the PC
// alone and has its counts at zero. Each decoder fills in what applies.
ArmInstruction plain() { return {nullptr, 0, -1, LoadSize::NONE, PcWrite::NONE, 0, 0}; }

// A non-null not_v4t names what ARMv4T lacks; the other fields stay as plain() sets them.
ArmInstruction not_v4t(const char* name) {
    ArmInstruction i = plain();
    i.not_v4t = name;
    return i;
}

// Data processing: opcode in bits 24..21; MOV and MVN read no Rn, the four
// comparisons write no Rd.
ArmInstruction data_processing(std::uint32_t word, bool immediate) {
    ArmInstruction i = plain();
    const int opcode = static_cast<int>((word >> 21) & 15);
    // Opcode 13 is MOV and 15 is MVN; 8..11 are TST, TEQ, CMP and CMN.
    const bool move = opcode == 13 || opcode == 15;
    const bool compare = opcode >= 8 && opcode <= 11;
    if (!move) i.reads |= reg(word, 16);
    if (!immediate) {
        i.reads |= reg(word, 0);
        // Bit 4 set means the shift amount comes from the register at bits 11..8, which is read
        // and costs one more cycle.
        if (word & (1u << 4)) {
            i.reads |= reg(word, 8);
            i.extra_cycles = 1;
        }
    }
    if (!compare && reg_number(word, 12) == 15) i.pc_write = PcWrite::BRANCH;
    return i;
}

// Load or store of a word or byte (immediate or register offset).
ArmInstruction single_transfer(std::uint32_t word, bool register_offset) {
    ArmInstruction i = plain();
    const bool load = word & (1u << 20);
    const bool byte = word & (1u << 22);
    i.reads = reg(word, 16);
    if (register_offset) i.reads |= reg(word, 0);
    // A load into R15 counts as a PC write and is not tracked for interlocks. Any other load
    // target is tracked, and bit 22 (byte) marks it narrow.
    if (load) {
        if (reg_number(word, 12) == 15) {
            i.pc_write = PcWrite::LOAD;
        } else {
            i.loaded_register = static_cast<std::int8_t>(reg_number(word, 12));
            i.load_size = byte ? LoadSize::BYTE_OR_HALFWORD : LoadSize::WORD;
        }
    } else {
        i.reads |= reg(word, 12);
        i.store_words = 1;
    }
    return i;
}

// LDRH, STRH, LDRSB, LDRSH; LDRD and STRD came with ARMv5TE.
ArmInstruction extra_transfer(std::uint32_t word) {
    const bool load = word & (1u << 20);
    // Bits 6..5 give 1 for halfword, 2 for signed byte and 3 for signed halfword. As stores, 2 and
    // 3 are the doubleword forms.
    const int sh = static_cast<int>((word >> 5) & 3);
    if (!load && sh == 2) return not_v4t("LDRD");
    if (!load && sh == 3) return not_v4t("STRD");
    ArmInstruction i = plain();
    i.reads = reg(word, 16);
    if (!(word & (1u << 22))) i.reads |= reg(word, 0);
    if (load) {
        i.loaded_register = static_cast<std::int8_t>(reg_number(word, 12));
        i.load_size = LoadSize::BYTE_OR_HALFWORD;
    } else {
        i.reads |= reg(word, 12);
        i.store_words = 1;
    }
    return i;
}

// Multiplies, SWP, and what later architectures put beside them.
ArmInstruction multiply_or_swap(std::uint32_t word) {
    ArmInstruction i = plain();
    if ((word & 0x0fc000f0) == 0x00000090) {  // MUL, MLA
        i.reads = static_cast<std::uint16_t>(reg(word, 0) | reg(word, 8));
        // Accumulating forms (bit 21) also read the field at bits 15..12; the long forms further
        // down read both accumulator halves.
        if (word & (1u << 21)) i.reads |= reg(word, 12);
        i.extra_cycles = 2;
        return i;
    }
    if ((word & 0x0f8000f0) == 0x00800090) {  // UMULL, UMLAL, SMULL, SMLAL
        i.reads = static_cast<std::uint16_t>(reg(word, 0) | reg(word, 8));
        if (word & (1u << 21)) i.reads |= static_cast<std::uint16_t>(reg(word, 12) | reg(word, 16));
        i.extra_cycles = 3;
        return i;
    }
    // SWP both loads and stores, so it is tracked like a load and counts one stored word.
    if ((word & 0x0fb00ff0) == 0x01000090) {  // SWP, SWPB: a load and a store
        i.reads = static_cast<std::uint16_t>(reg(word, 16) | reg(word, 0));
        i.extra_cycles = 1;
        i.loaded_register = static_cast<std::int8_t>(reg_number(word, 12));
        i.load_size = (word & (1u << 22)) ? LoadSize::BYTE_OR_HALFWORD : LoadSize::WORD;
        i.store_words = 1;
        return i;
    }
    if ((word & 0x0ff000f0) == 0x00400090) return not_v4t("UMAAL");
    if ((word & 0x0f8000f0) == 0x01800090) return not_v4t("LDREX/STREX");
    return not_v4t("undefined");
}

// The miscellaneous space of data processing (TST..CMN without S).
ArmInstruction miscellaneous(std::uint32_t word) {
    ArmInstruction i = plain();
    const std::uint32_t op = (word >> 4) & 15;
    // Bit 21 separates MSR, which reads the register at bits 3..0, from MRS, which reads none.
    if (op == 0) {  // MRS, MSR
        if (word & (1u << 21)) i.reads = reg(word, 0);
        return i;
    }
    if ((word & 0x0ffffff0) == 0x012fff10) {  // BX
        i.reads = reg(word, 0);
        i.pc_write = PcWrite::BRANCH;
        return i;
    }
    if ((word & 0x0ffffff0) == 0x012fff30) return not_v4t("BLX");
    if ((word & 0x0fff0ff0) == 0x016f0f10) return not_v4t("CLZ");
    if ((word & 0x0ffffff0) == 0x012fff20) return not_v4t("BXJ");
    if (op == 5) return not_v4t("QADD/QSUB");
    if (op == 7) return not_v4t("BKPT");
    // Op values 8, 10, 12 and 14.
    if ((op & 9) == 8) return not_v4t("SMLA/SMUL halfword multiply");
    return not_v4t("undefined");
}

ArmInstruction block_transfer(std::uint32_t word) {
    ArmInstruction i = plain();
    const bool load = word & (1u << 20);
    const std::uint16_t list = static_cast<std::uint16_t>(word & 0xffff);
    int count = 0;
    int highest = -1;
    // Also remembers the highest listed register, the one that interlock_cycles checks.
    for (int r = 0; r < 16; ++r) {
        if (list & (1u << r)) {
            ++count;
            highest = r;
        }
    }
    // n registers take n cycles, one register two.
    i.extra_cycles = static_cast<std::uint8_t>(count <= 1 ? 1 : count - 1);
    i.reads = reg(word, 16);
    if (load) {
        if (list & 0x8000) {
            i.pc_write = PcWrite::LOAD;
        } else if (highest >= 0) {
            i.loaded_register = static_cast<std::int8_t>(highest);
            i.load_size = LoadSize::WORD;
        }
    } else {
        // Reads the base and every listed register, and stores one word per register.
        i.reads |= list;
        i.store_words = static_cast<std::uint8_t>(count);
    }
    return i;
}

}  // namespace

ArmInstruction decode_arm(std::uint32_t word) {
    const std::uint32_t cond = word >> 28;
    // Condition 15 is the unconditional space, none of which ARMv4T has; PLD and BLX get their own
    // names.
    if (cond == 15) {
        if ((word & 0x0d70f000) == 0x0550f000) return not_v4t("PLD");
        if ((word & 0x0e000000) == 0x0a000000) return not_v4t("BLX");
        return not_v4t("unconditional (ARMv5 and later)");
    }
    switch ((word >> 25) & 7) {
    case 0:
        // In class 0, bits 7 and 4 both set mark multiplies, swaps and extra transfers; bits 6..5
        // at zero pick multiplies and swaps.
        if ((word & 0x90) == 0x90) return (word & 0x60) == 0 ? multiply_or_swap(word) : extra_transfer(word);
        // Opcodes 8..11 with S clear form the miscellaneous space rather than comparisons.
        if ((word & 0x01900000) == 0x01000000) return miscellaneous(word);
        return data_processing(word, false);
    case 1:
        // Here bit 21 clear gives MOVW/MOVT, a zero field mask gives a hint, and anything else is
        // MSR.
        if ((word & 0x01900000) == 0x01000000) {
            if (!(word & (1u << 21))) return not_v4t("MOVW/MOVT");
            if ((word & 0x000f0000) == 0) return not_v4t("hint (NOP, YIELD, WFI...)");
            return plain();  // MSR with an immediate
        }
        return data_processing(word, true);
    case 2:
        return single_transfer(word, false);
    case 3:
        if (word & (1u << 4)) return not_v4t("media or undefined");
        return single_transfer(word, true);
    case 4:
        return block_transfer(word);
    case 5: {
        ArmInstruction i = plain();
        i.pc_write = PcWrite::BRANCH;
        return i;
    }
    case 6:
        return not_v4t("coprocessor");
    default:
        // Bit 24 set is SWI. Both coprocessor classes are reported by name through not_v4t.
        if (word & (1u << 24)) return plain();  // SWI
        return not_v4t("coprocessor");
    }
}

// A result used by the next instruction stalls 1 cycle after a word load and 2 after a narrow one.
// A narrow result used one instruction later still stalls 1. So LDRB r0 followed by ADD r1, r0
// costs 2, and with one unrelated instruction between them it costs 1.
int interlock_cycles(const ArmInstruction& load, const ArmInstruction& next, const ArmInstruction* after_next) {
    if (load.loaded_register < 0) return 0;
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << load.loaded_register);
    const bool narrow = load.load_size == LoadSize::BYTE_OR_HALFWORD;
    if (next.reads & bit) return narrow ? 2 : 1;
    if (narrow && after_next != nullptr && (after_next->reads & bit)) return 1;
    return 0;
}
