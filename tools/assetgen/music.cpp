// A piece in A minor at 120 beats per minute, built as a list of notes on a
// sixteenth-note grid and rendered voice by voice into float buses: drums,
// bass, pads, stabs, arpeggio and a lead with an echo. Each section starts
// where the show changes scene; the mix is scaled to leave headroom and fades
// to silence before the file ends.
#include "music.h"

#include <algorithm>
#include <cmath>

#include "common.h"

namespace {

// As a double, RATE makes i / RATE a floating-point time in every instrument.
constexpr double RATE = MUSIC_RATE;
constexpr double STEP_SECONDS = 0.125;  // a sixteenth at 120 bpm
constexpr int STEPS_PER_BAR = 16;

// Floor maps a step to its first sample. Example: step 200 is 200 × 0.125 = 25 s, which is 25 ×
// RATE samples.
std::int64_t step_sample(double step) { return static_cast<std::int64_t>(std::floor(step * STEP_SECONDS * RATE)); }
// MIDI note 69 gives 440 Hz and each semitone multiplies by 2^(1/12), so 81 gives 880 Hz and 57
// gives 220 Hz.
double note_hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Where an instrument plays into: a shared track of samples and the
// instrument group's level in the mix.
struct Bus {
    std::vector<float>* samples;
    double level;
};

// Notes mix by addition. A sample outside the track is dropped, so tails that run past the end are
// cut off rather than growing the buffer.
void put(Bus& bus, std::int64_t at, double v) {
    if (at >= 0 && at < static_cast<std::int64_t>(bus.samples->size()))
        (*bus.samples)[static_cast<std::size_t>(at)] += static_cast<float>(v * bus.level);
}

// Band-limited steps for the saw and pulse oscillators.
double poly_blep(double t, double dt) {
    // t is the phase in [0, 1) and dt the phase increment per sample. The correction is non-zero
    // only within one sample on either side of a wrap; elsewhere it returns 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Saw {
    double phase = 0;
    double next(double hz) {
        double dt = hz / RATE;
        // The raw ramp runs from -1 to 1 and jumps back at the wrap, and the correction smooths
        // that jump.
        double v = 2.0 * phase - 1.0 - poly_blep(phase, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

struct Pulse {
    double phase = 0;
    double next(double hz, double width) {
        double dt = hz / RATE;
        // The pulse rises at phase 0 and falls at phase == width. The second correction is shifted
        // by width through fract, so it lands on the falling edge.
        double v = (phase < width ? 1.0 : -1.0) + poly_blep(phase, dt) - poly_blep(fract(phase + 1.0 - width), dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

// State-variable low-pass; cutoffs are kept below a sixth of the rate, where it stays stable.
struct LowPass {
    double low = 0, band = 0, cutoff_now = -1, f = 0;
    double next(double x, double cutoff, double damping) {
        // The coefficient is recomputed only when the cutoff changes, which is why the callers
        // quantise their sweeps with control_time. The cutoff is clamped to RATE / 6.
        if (cutoff != cutoff_now) cutoff_now = cutoff, f = 2.0 * std::sin(PI * std::min(cutoff, RATE / 6.0) / RATE);
        low += f * band;
        // damping acts as the inverse of resonance, so 0.5 rings more than 0.8.
        double high = x - low - damping * band;
        band += f * high;
        return low;
    }
};

struct OnePole {
    double y = 0, cutoff_now = -1, a = 0;
    double next(double x, double cutoff) {
        // With a = 1 - exp(-2π·cutoff/RATE), each sample moves y that fraction of the way towards
        // x.
        if (cutoff != cutoff_now) cutoff_now = cutoff, a = 1.0 - std::exp(-TAU * cutoff / RATE);
        y += a * (x - y);
        return y;
    }
};

// Filter sweeps move at a control rate of one step per 16 samples.
constexpr int CONTROL = 16;
// i is rounded down to a multiple of 16, so a cutoff that depends on it stays constant for 16
// samples. Example: i = 37 gives 32 / RATE.
double control_time(std::int64_t i) { return static_cast<double>(i - i % CONTROL) / RATE; }

// A small deterministic noise source for the drums.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed) {}
    double next() {
        // This is xorshift32: a zero state would stay zero, so the seed must be non-zero. The
        // result spans -1 to just under 1.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state * (2.0 / 4294967296.0) - 1.0;
    }
};

// ---- instruments: each renders one note into a bus ----

void kick(Bus& bus, std::int64_t at, double velocity) {
    const int length = static_cast<int>(0.38 * RATE);
    double phase = 0;
    for (int i = 0; i < length; ++i) {
        double t = i / RATE;
        // The pitch glides from 164 Hz down to 44 Hz. Phase is accumulated rather than computed
        // from t because the frequency keeps changing.
        double hz = 44.0 + 120.0 * std::exp(-t * 28.0);
        phase += hz / RATE;
        // The 20-sample ramp keeps the onset from clicking, and a separate linear click over the
        // first 40 samples adds the attack.
        double amp = std::exp(-t * 7.5) * std::min(1.0, i / 20.0);
        double click = i < 40 ? (1.0 - i / 40.0) * 0.3 : 0.0;
        put(bus, at + i, velocity * (std::sin(TAU * phase) * amp + click));
    }
}

void snare(Bus& bus, std::int64_t at, double velocity, Noise& noise) {
    const int length = static_cast<int>(0.22 * RATE);
    OnePole lp, hp;
    for (int i = 0; i < length; ++i) {
        double t = i / RATE;
        double n = noise.next();
        double shaped = lp.next(n, 4200.0);
        // Subtracting a 600 Hz low-pass of the 4200 Hz low-passed noise leaves a band between the
        // two.
        shaped -= hp.next(shaped, 600.0);
        double tone = std::sin(TAU * 185.0 * t) * std::exp(-t * 30.0) * 0.6;
        put(bus, at + i, velocity * (shaped * 1.6 * std::exp(-t * 17.0) + tone));
    }
}

void hat(Bus& bus, std::int64_t at, double velocity, bool open, Noise& noise) {
    // A closed hat lasts 0.05 s and decays at 70 per second; an open one lasts 0.28 s and decays
    // at 11.
    const int length = static_cast<int>((open ? 0.28 : 0.05) * RATE);
    OnePole lp;
    double decay = open ? 11.0 : 70.0;
    for (int i = 0; i < length; ++i) {
        double t = i / RATE;
        double n = noise.next();
        // The input minus its one-pole low-pass is a high-pass above about 3500 Hz.
        double high = n - lp.next(n, 3500.0);
        put(bus, at + i, velocity * high * std::exp(-t * decay) * std::min(1.0, i / 8.0));
    }
}

void crash(Bus& bus, std::int64_t at, double velocity, Noise& noise) {
    const int length = static_cast<int>(2.5 * RATE);
    OnePole lp, lp2;
    for (int i = 0; i < length; ++i) {
        double t = i / RATE;
        double n = noise.next();
        double high = n - lp.next(n, 2200.0);
        // The noise is high-passed at 2200 Hz and then low-passed at 5000 Hz, leaving a band for
        // the crash's wash.
        high = lp2.next(high, 5000.0);
        put(bus, at + i, velocity * high * std::exp(-t * 1.8) * std::min(1.0, i / 30.0));
    }
}

// A rising filtered noise that leads into the last hit of the show.
void riser(Bus& bus, std::int64_t at, std::int64_t length, Noise& noise) {
    LowPass lp;
    for (std::int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / length;
        // The cutoff sweeps quadratically from 300 Hz to 1800 Hz in control-rate steps, while the
        // loudness rises as t².
        double u = static_cast<double>(i - i % CONTROL) / length;
        double v = lp.next(noise.next(), 300.0 + 1500.0 * u * u, 0.5);
        put(bus, at + i, v * t * t * 0.7);
    }
}

void bass(Bus& bus, std::int64_t at, std::int64_t length, double midi, double velocity) {
    Saw saw;
    double sub_phase = 0;
    LowPass lp;
    const double hz = note_hz(midi);
    const std::int64_t release = static_cast<std::int64_t>(0.03 * RATE);
    // The note runs for its length plus a 0.03 s linear release, so the next bass note can start
    // without a gap.
    for (std::int64_t i = 0; i < length + release; ++i) {
        double t = i / RATE;
        double amp = std::min(1.0, i / 30.0) * (0.7 + 0.3 * std::exp(-t * 8.0));
        if (i >= length) amp *= 1.0 - static_cast<double>(i - length) / release;
        // A sine one octave below the saw gives the sub.
        sub_phase += hz * 0.5 / RATE;
        double raw = saw.next(hz) * 0.6 + std::sin(TAU * sub_phase) * 0.7;
        // The filter opens at 180 + 900 × velocity Hz, 1080 Hz at velocity 1, and closes towards
        // 180 Hz at a rate of 14 per second.
        double v = lp.next(raw, 180.0 + 900.0 * velocity * std::exp(-control_time(i) * 14.0), 0.55);
        put(bus, at + i, v * amp * velocity);
    }
}

// Two slightly detuned saws per chord note through a slowly breathing low-pass.
void pad(Bus& bus, std::int64_t at, std::int64_t length, const std::vector<int>& notes, double cutoff,
         double velocity) {
    const std::int64_t attack = static_cast<std::int64_t>(0.35 * RATE), release = static_cast<std::int64_t>(0.5 * RATE);
    std::vector<Saw> saws(notes.size() * 2);
    // Start phases step by 0.37 (0, 0.37, 0.74, 0.11 …) so the detuned saws do not all begin in
    // phase.
    for (std::size_t k = 0; k < saws.size(); ++k) saws[k].phase = fract(0.37 * static_cast<double>(k));
    std::vector<double> hz(notes.size());
    for (std::size_t k = 0; k < notes.size(); ++k) hz[k] = note_hz(notes[k]);
    LowPass lp;
    for (std::int64_t i = 0; i < length + release; ++i) {
        double amp = std::min(1.0, static_cast<double>(i) / attack);
        if (i >= length) amp *= 1.0 - static_cast<double>(i - length) / release;
        double s = 0;
        for (std::size_t k = 0; k < notes.size(); ++k)
            s += saws[2 * k].next(hz[k] * 1.0035) + saws[2 * k + 1].next(hz[k] * 0.9965);
        // The cutoff breathes ±25 % around its base, once every 4 s.
        double c = cutoff * (1.0 + 0.25 * std::sin(TAU * 0.25 * control_time(i)));
        // Dividing by the note count keeps three- and four-note chords at about the same level.
        put(bus, at + i, lp.next(s / static_cast<double>(notes.size()), c, 0.8) * amp * velocity);
    }
}

void stab(Bus& bus, std::int64_t at, const std::vector<int>& notes, double velocity) {
    const int length = static_cast<int>(0.22 * RATE);
    std::vector<Saw> saws(notes.size());
    std::vector<double> hz(notes.size());
    // Stabs sound one octave above the pad voices.
    for (std::size_t k = 0; k < notes.size(); ++k) hz[k] = note_hz(notes[k] + 12);
    LowPass lp;
    for (int i = 0; i < length; ++i) {
        double t = i / RATE;
        double s = 0;
        for (std::size_t k = 0; k < notes.size(); ++k) s += saws[k].next(hz[k]);
        double v = lp.next(s / static_cast<double>(notes.size()), 400.0 + 1400.0 * std::exp(-control_time(i) * 20.0), 0.6);
        put(bus, at + i, v * std::exp(-t * 12.0) * std::min(1.0, i / 15.0) * velocity);
    }
}

void pluck(Bus& bus, std::int64_t at, double midi, double velocity) {
    const int length = static_cast<int>(0.3 * RATE);
    Pulse pulse;
    OnePole lp;
    const double hz = note_hz(midi);
    for (int i = 0; i < length; ++i) {
        double t = i / RATE;
        // A quarter-width pulse goes through a filter that starts near 3100 Hz and falls quickly
        // towards 900 Hz.
        double v = lp.next(pulse.next(hz, 0.25), 900.0 + 2200.0 * std::exp(-control_time(i) * 25.0));
        put(bus, at + i, v * std::exp(-t * 13.0) * std::min(1.0, i / 10.0) * velocity);
    }
}

void lead(Bus& bus, std::int64_t at, std::int64_t length, double midi, double velocity) {
    Pulse pulse;
    Saw saw;
    OnePole lp;
    const double hz = note_hz(midi);
    const std::int64_t release = static_cast<std::int64_t>(0.08 * RATE);
    for (std::int64_t i = 0; i < length + release; ++i) {
        double t = i / RATE;
        // Vibrato waits 0.15 s, then fades in over 0.25 s to ±1.2 % at 5.5 Hz.
        double vibrato = t > 0.15 ? 0.012 * std::min(1.0, (t - 0.15) * 4.0) * std::sin(TAU * 5.5 * t) : 0.0;
        double f = hz * (1.0 + vibrato);
        // The attack is 10 ms, then a slight decay from full level to 0.75.
        double amp = std::min(1.0, i / (0.01 * RATE)) * (0.75 + 0.25 * std::exp(-t * 6.0));
        if (i >= length) amp *= 1.0 - static_cast<double>(i - length) / release;
        double v = lp.next(pulse.next(f, 0.5) * 0.5 + saw.next(f) * 0.5, 2400.0);
        put(bus, at + i, v * amp * velocity);
    }
}

// A bell for the countdown: two-operator FM with a decaying index.
void bell(Bus& bus, std::int64_t at, double midi, double velocity) {
    const int length = static_cast<int>(2.0 * RATE);
    const double hz = note_hz(midi);
    for (int i = 0; i < length; ++i) {
        double t = i / RATE;
        // The modulator runs at 3.5 times the carrier, an inharmonic ratio. Its index decays from
        // 2.5, so the tone starts bright and turns pure.
        double index = 2.5 * std::exp(-t * 3.0);
        double v = std::sin(TAU * hz * t + index * std::sin(TAU * hz * 3.5 * t));
        put(bus, at + i, v * std::exp(-t * 2.2) * std::min(1.0, i / 20.0) * velocity);
    }
}

// ---- the composition ----

struct Chord {
    int root;                // bass note
    std::vector<int> voices;  // pad notes
};

// The root is the bass note in MIDI, an octave or more below the voices. Example: AM is 45 (110
// Hz) under 57, 60, 64.
const Chord AM{45, {57, 60, 64}}, F{41, {57, 60, 65}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}},
    DM{38, {57, 62, 65}}, EM{40, {55, 59, 64}}, FMAJ7{41, {57, 60, 64, 65}}, E{40, {56, 59, 64}};

// Section::progression indexes this table, and bars cycle through the four chords.
const std::vector<Chord> PROGRESSIONS[4] = {
    {AM, F, C, G},        // the main theme
    {FMAJ7, G, EM, AM},   // the breakdown
    {DM, F, AM, E},       // the second theme
    {AM, G, F, E},        // the drive
};

// step is the note's start within its melody's span and length is in steps; both are in
// sixteenths.
struct Note {
    int step, length, midi;
};

// Eight bars of the main melody.
const std::vector<Note> MELODY_A = {
    {0, 3, 69},   {3, 3, 72},   {6, 4, 76},   {10, 2, 74},  {12, 4, 72},  {16, 3, 69},  {19, 3, 72},
    {22, 4, 77},  {26, 2, 76},  {28, 4, 72},  {32, 3, 67},  {35, 3, 72},  {38, 4, 76},  {42, 2, 79},
    {44, 4, 76},  {48, 4, 74},  {52, 2, 76},  {54, 2, 74},  {56, 8, 71},  {64, 3, 69},  {67, 3, 72},
    {70, 4, 76},  {74, 2, 74},  {76, 4, 72},  {80, 3, 69},  {83, 3, 72},  {86, 4, 77},  {90, 2, 76},
    {92, 4, 72},  {96, 3, 67},  {99, 3, 72},  {102, 4, 76}, {106, 2, 79}, {108, 4, 81}, {112, 6, 79},
    {118, 2, 77}, {120, 2, 76}, {122, 2, 74}, {124, 4, 71}};
// Four bars of long notes for the quiet parts.
const std::vector<Note> MELODY_B = {{0, 8, 76}, {8, 8, 72}, {16, 8, 74}, {24, 8, 71},
                                    {32, 6, 67}, {38, 2, 71}, {40, 8, 76}, {48, 16, 69}};
// Four bars of the second theme.
const std::vector<Note> MELODY_C = {
    {0, 2, 74},  {2, 2, 77},  {4, 4, 81},  {8, 2, 79},  {10, 2, 77}, {12, 2, 76}, {14, 2, 74},
    {16, 4, 72}, {20, 4, 69}, {24, 6, 77}, {30, 2, 76}, {32, 2, 76}, {34, 2, 81}, {36, 4, 84},
    {40, 2, 83}, {42, 2, 81}, {44, 4, 76}, {48, 4, 80}, {52, 4, 83}, {56, 4, 76}, {60, 4, 68}};

enum Part : unsigned {
    // These are bit flags, combined with | in Section::parts and extended per step in make_music.
    KICK = 1, SNARE = 2, HAT8 = 4, HAT16 = 8, OPEN_HAT = 16, BASS = 32, PAD = 64, STAB = 128,
    ARP = 256, LEAD = 512, HALF_TIME = 1024, BASS16 = 2048, FILL = 4096
};

struct Section {
    int start;        // first step
    unsigned parts;
    int progression;
    int melody;       // 0 none, 1 A, 2 B, 3 C
    int transpose;    // of the lead
    double pad_cutoff;
};

// Steps of 1/8 s: 25 s is step 200 and so on.
const Section SECTIONS[] = {
    {0, PAD | ARP | FILL, 0, 0, 0, 700},                                                      // intro, countdown
    {200, KICK | SNARE | HAT8 | OPEN_HAT | BASS | STAB | PAD | FILL, 0, 0, 0, 800},           // credits
    {360, KICK | SNARE | HAT16 | OPEN_HAT | BASS | PAD | LEAD | FILL, 0, 1, 0, 1100},         // end scroller
    {568, PAD | ARP | LEAD, 1, 2, 0, 900},                                                    // swarm
    {760, KICK | SNARE | HAT8 | OPEN_HAT | BASS | STAB | PAD | LEAD | FILL, 2, 3, 0, 1000},   // scrollers
    {960, KICK | SNARE | HAT16 | BASS16 | ARP | PAD | FILL, 3, 0, 0, 1300},                   // rotozoomer
    {1080, KICK | SNARE | HAT16 | OPEN_HAT | BASS | STAB | PAD | LEAD | FILL, 0, 1, 12, 1500}, // fire
    {1240, HALF_TIME | KICK | SNARE | HAT8 | BASS | PAD | LEAD | FILL, 1, 2, 12, 1000},       // swarm again
    {1320, KICK | SNARE | HAT16 | OPEN_HAT | BASS | STAB | PAD | ARP | LEAD, 2, 3, 0, 1400},  // double warp
    {1424, PAD, 3, 0, 0, 1600},                                                               // white flash
    {1440, PAD | ARP, 0, 0, 0, 900},                                                          // closing
};
// The length is derived from the table, so a section added to SECTIONS is picked up without
// further edits.
constexpr int SECTION_COUNT = sizeof SECTIONS / sizeof SECTIONS[0];
// 1568 × 0.125 = 196 s.
constexpr int END_STEP = 1568;  // 196 s, the end of the file

const std::vector<Note>* melody(int index) {
    switch (index) {
        case 1: return &MELODY_A;
        case 2: return &MELODY_B;
        case 3: return &MELODY_C;
        default: return nullptr;
    }
}

}  // namespace

std::vector<std::int8_t> make_music() {
    // The output holds one signed byte per sample, so total is both the sample count and the file
    // size.
    const std::size_t total = MUSIC_BYTES;
    // Everything but the lead shares one track; the lead has its own for the echo.
    std::vector<float> dry(total, 0.0f), wet(total, 0.0f);
    // Only leads writes to wet, so only the lead gets the echo. All other groups mix into dry at
    // their own levels.
    Bus drums{&dry, 0.9}, bass_bus{&dry, 0.8}, pads{&dry, 0.38}, stabs{&dry, 0.35}, arp{&dry, 0.3},
        bells{&dry, 0.4}, leads{&wet, 0.55};
    Noise noise(0x51B17u);
    // Fixed seeds make every run identical. Draws happen in a fixed order (once per step, then
    // once per lead note), so adding a draw anywhere shifts every later value.
    Random humanise(0x1234ull);

    for (int s = 0; s < SECTION_COUNT; ++s) {
        const Section& sec = SECTIONS[s];
        // A section ends where the next one starts; the last one ends at END_STEP.
        const int end = s + 1 < SECTION_COUNT ? SECTIONS[s + 1].start : END_STEP;
        const std::vector<Chord>& progression = PROGRESSIONS[sec.progression];
        // These roles depend on position: the first section is the intro, the second to last the
        // flash, and the last the closing.
        const bool closing = s == SECTION_COUNT - 1, flash = s == SECTION_COUNT - 2, intro = s == 0;
        const std::vector<Note>* tune = melody(sec.melody);

        // Pads and chord roots, one chord per bar from the section's start.
        for (int bar_start = sec.start; bar_start < end; bar_start += STEPS_PER_BAR) {
            int bar = (bar_start - sec.start) / STEPS_PER_BAR;
            // The flash holds E and the closing holds AM. Elsewhere the chord follows the bar
            // count from the section's start.
            const Chord& chord = flash ? E : (closing ? AM : progression[bar % progression.size()]);
            int bar_end = std::min(end, bar_start + STEPS_PER_BAR);
            // The closing pad and bass last from the section start to step 1548, and the break
            // below stops after this first bar.
            if (closing) bar_end = END_STEP - 20;  // one long closing chord, faded out below
            if (sec.parts & PAD) {
                // Intro pads swell by bar: 0.35 at bar 0, 0.95 at bar 6, 1.0 from bar 7 on. Their
                // cutoff rises from 0.6 × 700 = 420 Hz.
                double level = intro ? std::min(1.0, 0.35 + bar * 0.1) : 1.0;
                pad(pads, step_sample(bar_start), step_sample(bar_end) - step_sample(bar_start), chord.voices,
                    sec.pad_cutoff * (intro ? 0.6 + 0.05 * bar : 1.0), level);
            }
            if (closing) {
                // MIDI 33 is the low A, 55 Hz.
                bass(bass_bus, step_sample(bar_start), step_sample(bar_end) - step_sample(bar_start), 33, 0.8);
                break;
            }
        }

        for (int step = sec.start; step < end; ++step) {
            const int local = step - sec.start;
            const int in_bar = local % STEPS_PER_BAR;
            const Chord& chord = flash ? E : (closing ? AM : progression[(local / STEPS_PER_BAR) % progression.size()]);
            const std::int64_t at = step_sample(step);
            // In the last 8 steps of a FILL section, kick and snare give way to a roll. The roll
            // is skipped before the last section.
            const bool last_beats = (sec.parts & FILL) && end - step <= 8 && s + 1 < SECTION_COUNT;
            // The swing is drawn on every step, even where no hat plays, so the random sequence
            // never depends on the parts.
            const double swing = humanise.range(0.9, 1.0);
            unsigned parts = sec.parts;
            if (intro) {
                // The countdown: hats at 15 s, a kick at 20 s, a snare roll into 25 s.
                if (step >= 120) parts |= HAT8;
                // Step 120 is 15 s and step 160 is 20 s into the intro.
                if (step >= 160) parts |= KICK | BASS;
            }
            // Section 3 is the swarm, and local 96 is six bars (12 s) after its start.
            if (s == 3 && local >= 96) parts |= KICK | BASS | HAT8;  // the swarm picks up again

            if ((parts & KICK) && !last_beats) {
                // Half time puts the kick on steps 0 and 10 and the snare on 8. Otherwise the kick
                // plays every beat, with the snare on 4 and 12.
                bool hit = (parts & HALF_TIME) ? (in_bar == 0 || in_bar == 10) : in_bar % 4 == 0;
                if (hit) kick(drums, at, 1.0);
            }
            if ((parts & SNARE) && !last_beats) {
                bool hit = (parts & HALF_TIME) ? in_bar == 8 : (in_bar == 4 || in_bar == 12);
                if (hit) snare(drums, at, 0.55, noise);
            }
            // Example: the roll velocity is 0.2 at eight steps before the end and 0.55 on the
            // final step.
            if (last_beats) snare(drums, at, 0.2 + 0.05 * (8 - (end - step)), noise);  // the fill into the next scene
            if (parts & HAT16) hat(drums, at, (in_bar % 2 == 0 ? 0.45 : 0.26) * swing, false, noise);
            else if ((parts & HAT8) && in_bar % 2 == 0) hat(drums, at, 0.4 * swing, false, noise);
            if ((parts & OPEN_HAT) && in_bar % 4 == 2) hat(drums, at, 0.3, true, noise);

            if (parts & BASS16) {
                int midi = chord.root + ((in_bar % 4 == 2) ? 12 : 0);
                // Each note lasts one step less 60 samples, leaving a short gap, and the off-beat
                // eighths are an octave up.
                bass(bass_bus, at, step_sample(step + 1) - at - 60, midi, in_bar % 4 == 0 ? 1.0 : 0.7);
            } else if ((parts & BASS) && in_bar % 2 == 0) {
                static const int PATTERN[8] = {0, 0, 12, 0, 0, 12, 0, 7};
                // There is one entry per eighth of the bar, adding 0, an octave (12) or a fifth
                // (7) to the root.
                int midi = chord.root + PATTERN[in_bar / 2];
                // The length is two steps less 150 samples, so notes stay detached.
                bass(bass_bus, at, step_sample(step + 2) - at - 150, midi, in_bar % 4 == 0 ? 1.0 : 0.75);
            }
            if ((parts & STAB) && (in_bar == 2 || in_bar == 6 || in_bar == 11 || in_bar == 14))
                stab(stabs, at, chord.voices, 0.7);
            if (parts & ARP) {
                // Up and down through the chord, two octaves.
                static const int ORDER[8] = {0, 1, 2, 3, 4, 3, 2, 1};
                std::vector<int> tones = chord.voices;
                // Only three voices are used; FMAJ7's fourth voice is dropped.
                tones.resize(3);
                int k = ORDER[local % 8];
                // k 0–2 pick the three voices an octave up, and k 3 and 4 go two octaves up.
                // Example with AM: k = 0 gives 69, k = 3 gives 81, k = 4 gives 84.
                int midi = tones[k % 3] + 12 * (k / 3) + 12;
                double level = 0.5;
                // The intro arpeggio is silent until step 40 (5 s), then rises to 0.5 by step 80.
                if (intro) level = step < 40 ? 0.0 : std::min(0.5, (step - 40) / 80.0);
                // The closing arpeggio fades from 0.5 to nothing over its first 48 steps.
                if (closing) level = std::max(0.0, 0.5 - local / 96.0);
                if (level > 0) pluck(arp, at, midi, level);
            }
            if ((parts & LEAD) && tune != nullptr) {
                // MELODY_A spans eight bars and the others four. The tune repeats through local %
                // span, and a note that would run past the section's end is skipped.
                int span = tune == &MELODY_A ? 128 : 64;
                for (const Note& n : *tune)
                    if (n.step == local % span && local + n.length <= end - sec.start)
                        lead(leads, at, step_sample(step + n.length) - at - 120, n.midi + sec.transpose,
                             0.8 * humanise.range(0.9, 1.0));
            }
        }
        // Sections 2 and 6 open on a crash: the end scroller and the fire.
        if (s == 2 || s == 6) crash(drums, step_sample(sec.start), 0.5, noise);
        if (flash) {
            // The riser fills the whole flash, steps 1424 to 1440 (2 s), under a snare on every
            // step whose velocity climbs from 0.2 to 0.575.
            riser(drums, step_sample(sec.start), step_sample(end) - step_sample(sec.start), noise);
            for (int step = sec.start; step < end; ++step)
                snare(drums, step_sample(step), 0.2 + 0.4 * (step - sec.start) / 16.0, noise);
        }
        if (closing) {
            crash(drums, step_sample(sec.start), 0.7, noise);
            kick(drums, step_sample(sec.start), 1.0);
            // The closing lead holds MIDI 81 (880 Hz) for 24 steps, 3 s.
            lead(leads, step_sample(sec.start), step_sample(sec.start + 24) - step_sample(sec.start), 81, 0.7);
        }
    }
    // The countdown bells at 5, 10 and 15 seconds, and the title at 19.5.
    for (int k = 0; k < 3; ++k) bell(bells, step_sample(40 + 40 * k), 81 - 5 * k, 0.6);
    // Step 156 is 19.5 s, where two bells sound together.
    bell(bells, step_sample(156), 69, 0.5);
    bell(bells, step_sample(156), 76, 0.4);

    // The echo on the lead: three sixteenths, fed back.
    const std::size_t delay = static_cast<std::size_t>(step_sample(3));
    // The loop runs upwards, so wet[i - delay] already holds its own echoes. Each repeat is 0.35
    // times the one before, every three sixteenths. This must run before the mix below reads wet.
    for (std::size_t i = delay; i < total; ++i) wet[i] += 0.35f * wet[i - delay];

    double peak = 0;
    // From 184 s to 195 s a raised cosine fades from 1 to 0, and everything after 195 s is
    // silenced.
    const double fade_start = 184.0 * RATE, fade_end = 195.0 * RATE;
    for (std::size_t i = 0; i < total; ++i) {
        double v = static_cast<double>(dry[i]) + wet[i];
        double pos = static_cast<double>(i);
        if (pos >= fade_end) v = 0;
        else if (pos > fade_start) v *= 0.5 + 0.5 * std::cos(PI * (pos - fade_start) / (fade_end - fade_start));
        // dry is reused to hold the final mix, which saves a third track.
        dry[i] = static_cast<float>(v);
        peak = std::max(peak, std::fabs(v));
    }
    // Scale so the loudest moment reaches 112 of 127: headroom, and no clipping.
    const double gain = peak > 0 ? 112.0 / peak : 0.0;
    std::vector<std::int8_t> out(total);
    // Example: a peak of 2.24 gives a gain of 50, so the loudest sample becomes ±112. An
    // all-silent mix gives gain 0, and every byte is zero.
    for (std::size_t i = 0; i < total; ++i) out[i] = static_cast<std::int8_t>(std::lround(dry[i] * gain));
    return out;
}
