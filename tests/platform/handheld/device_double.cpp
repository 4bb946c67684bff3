// A test double of the handheld's devices at the lowest level: it takes
// over the runtime's system call gate (linux_syscall) and serves the
// framebuffer, the sound device, the GPIO buttons, the mixers, the input
// event device and the console from memory; every other call goes to the
// kernel (linux_kernel_call). So the device program runs unchanged, every
// line of it, under qemu-arm as on the handheld. The programs linked with
// it are sixbit-handheld-double (the old ABI) and sixbit-handheld-eabi-double.
//
// The environment variable SIXBIT_DOUBLE configures it, words "key=value"
// separated by commas (defaults in brackets):
//   fb=WxHxBITS   the panel and its bits per pixel, 16 (RGB565), 24 (RGB) or
//                 32 (0x00RRGGBB); fb=none: no /dev/fb0 [320x240x16]
//   pages=N       the pages yres_virtual may have (2: panning) [2]
//   vsync=0|1     whether FBIO_WAITFORVSYNC works [1]
//   dsp=mono|stereo|none|busy  /dev/dsp: takes mono, only stereo, is
//                 missing, or is held by another program [mono]
//   fps=N         the frames a second the sound device plays at: after each
//                 frame shown it has played 44,100 / N samples more [60]
//   mixer=sound|plain|none  /dev/sound/mixer, /dev/mixer only, neither [sound]
//   volume=WORD   the mixer's PCM word at the start [0x5050]
//   gpio=FILE|still|none  /dev/GPIO and its script: lines "K WORD", the
//                 word read once K frames have been shown (K 0: at the
//                 start); still: no button is ever pressed [none]
//   events=FILE|none  /dev/input/event0 and its script: lines "K CODE
//                 VALUE", a key event readable once K frames have been shown
//   console=0|1   whether /dev/tty0 is there [1]
//   log=FILE      where the double says what it saw (below) [none]
//   dsp_out=FILE  every byte written to /dev/dsp [none]
//   hash=0|1      whether each frame shown is hashed [0]
// A frame is shown by each FBIOPAN_DISPLAY after the first (the program's
// pan to the first page as it opens), or, on one page, by each
// FBIO_WAITFORVSYNC after the first. The log's lines:
//   frame K HASH      the 320x240 screen in the middle of the page shown,
//                     FNV-1a of its rows in the panel's bytes (hash=1)
//   outside K         the page shown is not black outside the screen
//   console graphics|text    a KDSETMODE
//   mixer 0xWORD      a SOUND_MIXER_WRITE_PCM
//   dsp reset         a SNDCTL_DSP_RESET
//   fb mode [refused] WxH virtual WxH BITS   a FBIOPUT_VSCREENINFO, taken
//                     or refused
//   end HASH frames K dsp BYTES underruns N console MODE   at exit
// The double keeps its state in memory of its own (the panel's pages in an
// anonymous mapping) and uses no C library function that the program does
// not, so the program's own layout stays as on the device.
#include <cstdint>
#include <cstring>

#include "platform/linux_runtime/linux_syscall.h"

extern "C" char** environ;

namespace {

// Linux's numbers on ARM.
constexpr long L_ENOENT = 2, L_EBADF = 9, L_EAGAIN = 11, L_EBUSY = 16, L_EINVAL = 22, L_ENOTTY = 25;
constexpr long L_O_WRONLY = 1, L_O_CREAT = 0100, L_O_TRUNC = 01000;
constexpr long L_PROT_RW = 3, L_MAP_PRIVATE_ANONYMOUS = 0x22;

constexpr unsigned long FBIOGET_VSCREENINFO = 0x4600, FBIOPUT_VSCREENINFO = 0x4601, FBIOGET_FSCREENINFO = 0x4602,
                        FBIOPAN_DISPLAY = 0x4606, FBIO_WAITFORVSYNC = 0x40044620;
constexpr unsigned long KDSETMODE = 0x4b3a, KDGETMODE = 0x4b3b;
constexpr unsigned long SOUND_MIXER_READ_PCM = 0x80044d04, SOUND_MIXER_WRITE_PCM = 0xc0044d04;
constexpr unsigned long SNDCTL_DSP_RESET = 0x5000, SNDCTL_DSP_SPEED = 0xc0045002, SNDCTL_DSP_SETFMT = 0xc0045005,
                        SNDCTL_DSP_CHANNELS = 0xc0045006, SNDCTL_DSP_SETFRAGMENT = 0xc004500a,
                        SNDCTL_DSP_GETOSPACE = 0x8010500c;

// The served devices, each a descriptor number no kernel gives out.
enum Device { FB, DSP, GPIO, MIXER, EVENTS, CONSOLE, DEVICES };
constexpr long FIRST_FD = 900;

struct Path {
    const char* name;
    Device device;
};
const Path PATHS[] = {
    {"/dev/fb0", FB},         {"/dev/dsp", DSP},     {"/dev/GPIO", GPIO},        {"/dev/sound/mixer", MIXER},
    {"/dev/mixer", MIXER},    {"/dev/tty0", CONSOLE}, {"/dev/vc/0", CONSOLE}, {"/dev/input/event0", EVENTS},
};
constexpr const char* EVENT_PREFIX = "/dev/input/event";

struct Bitfield {
    std::uint32_t offset, length, msb_right;
};
struct VarInfo {
    std::uint32_t xres, yres, xres_virtual, yres_virtual, xoffset, yoffset, bits_per_pixel, grayscale;
    Bitfield red, green, blue, transp;
    std::uint32_t rest[20];
};
struct FixInfo {
    char id[16];
    std::uint32_t smem_start, smem_len, type, type_aux, visual;
    std::uint16_t xpanstep, ypanstep, ywrapstep;
    std::uint32_t line_length, mmio_start, mmio_len, accel;
    std::uint16_t capabilities, reserved[2];
};
static_assert(sizeof(VarInfo) == 160 && sizeof(FixInfo) == 68, "the kernel's records");

constexpr int MOST_SCRIPT_LINES = 256;
struct ScriptLine {
    long frame;
    std::uint32_t a, b;
};

struct Double {
    bool configured;
    // What is there.
    bool present[DEVICES];
    bool plain_mixer_only;
    bool dsp_busy, dsp_stereo_only, vsync, hash;
    int pages, fps;
    // The panel.
    std::uint32_t width, height, bits;
    VarInfo var;
    FixInfo fix;
    std::uint8_t* memory;
    std::uint32_t shown_offset;  // yoffset of the page shown
    long pans, vsyncs, frames;
    bool outside_said;
    // The sound device.
    int channels;
    long fragment_bytes, fragment_count;
    long long written, played, queued;
    long underruns;
    long dsp_out;
    // The rest.
    std::int32_t volume;
    long console_mode;
    ScriptLine gpio[MOST_SCRIPT_LINES];
    int gpio_lines;
    ScriptLine events[MOST_SCRIPT_LINES];
    int event_lines, events_read;
    long log;
};
Double d;

long kernel(long n, long a = 0, long b = 0, long c = 0, long e = 0, long f = 0, long g = 0) {
    return linux_kernel_call(n, a, b, c, e, f, g);
}

// --- Writing the log ---

struct Line {
    char text[160];
    int length = 0;
    Line& add(const char* s) {
        while (*s != '\0' && length < static_cast<int>(sizeof text) - 1) text[length++] = *s++;
        return *this;
    }
    Line& number(long long n) {
        char digits[24];
        int k = 0;
        bool negative = n < 0;
        unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
        do {
            digits[k++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u > 0);
        if (negative) add("-");
        while (k > 0) {
            char c[2] = {digits[--k], '\0'};
            add(c);
        }
        return *this;
    }
    Line& hex(unsigned long long n, int width) {
        char digits[17];
        for (int i = width - 1; i >= 0; --i) {
            digits[i] = "0123456789abcdef"[n & 15];
            n >>= 4;
        }
        digits[width] = '\0';
        return add(digits);
    }
};

void say(Line& line) {
    if (d.log < 0) return;
    line.add("\n");
    kernel(SYS_WRITE, d.log, reinterpret_cast<long>(line.text), line.length);
}

// --- Configuration ---

// The C library's string functions, written out: the double calls none that
// the program does not call itself.
bool same(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

bool equal(const char* a, const char* b) { return same(a, b, static_cast<std::size_t>(-1)); }

std::size_t length(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

long parse_number(const char* s, const char** end) {
    long value = 0;
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    for (;; ++s) {
        int digit;
        if (*s >= '0' && *s <= '9') {
            digit = *s - '0';
        } else if (base == 16 && *s >= 'a' && *s <= 'f') {
            digit = *s - 'a' + 10;
        } else if (base == 16 && *s >= 'A' && *s <= 'F') {
            digit = *s - 'A' + 10;
        } else {
            break;
        }
        value = value * base + digit;
    }
    if (end != nullptr) *end = s;
    return value;
}

// The file named by a value (up to the next comma), opened by the kernel.
long open_named(const char* value, long flags) {
    char path[256];
    std::size_t n = 0;
    while (value[n] != '\0' && value[n] != ',' && n < sizeof path - 1) {
        path[n] = value[n];
        ++n;
    }
    path[n] = '\0';
    return kernel(SYS_OPEN, reinterpret_cast<long>(path), flags, 0644);
}

// Reads a script file of lines "K A [B]".
int read_script(const char* value, ScriptLine* lines) {
    static char text[16384];
    long fd = open_named(value, 0);
    if (fd < 0) return 0;
    long got = kernel(SYS_READ, fd, reinterpret_cast<long>(text), sizeof text - 1);
    kernel(SYS_CLOSE, fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    int count = 0;
    const char* s = text;
    while (*s != '\0' && count < MOST_SCRIPT_LINES) {
        while (*s == ' ' || *s == '\n') ++s;
        if (*s == '\0') break;
        if (*s == '#') {
            while (*s != '\0' && *s != '\n') ++s;
            continue;
        }
        ScriptLine& line = lines[count++];
        line.frame = parse_number(s, &s);
        while (*s == ' ') ++s;
        line.a = static_cast<std::uint32_t>(parse_number(s, &s));
        while (*s == ' ') ++s;
        line.b = static_cast<std::uint32_t>(parse_number(s, &s));
        while (*s != '\0' && *s != '\n') ++s;
    }
    return count;
}

void set_panel() {
    VarInfo& v = d.var;
    std::memset(&v, 0, sizeof v);
    v.xres = v.xres_virtual = d.width;
    v.yres = v.yres_virtual = d.height;
    v.bits_per_pixel = d.bits;
    if (d.bits == 16) {
        v.red = {11, 5, 0};
        v.green = {5, 6, 0};
        v.blue = {0, 5, 0};
    } else {
        v.red = {16, 8, 0};
        v.green = {8, 8, 0};
        v.blue = {0, 8, 0};
    }
    FixInfo& f = d.fix;
    std::memset(&f, 0, sizeof f);
    std::memcpy(f.id, "sixbit double", 14);
    f.line_length = d.width * d.bits / 8;
    f.smem_len = f.line_length * d.height * static_cast<std::uint32_t>(d.pages);
    f.visual = 2;  // true colour
    f.ypanstep = 1;
    if (d.present[FB]) {
        d.memory = reinterpret_cast<std::uint8_t*>(
            kernel(SYS_MMAP2, 0, static_cast<long>(f.smem_len), L_PROT_RW, L_MAP_PRIVATE_ANONYMOUS, -1, 0));
    }
}

void configure() {
    if (d.configured) return;
    d.configured = true;
    for (bool& p : d.present) p = true;
    d.present[GPIO] = d.present[EVENTS] = false;
    d.vsync = true;
    d.pages = 2;
    d.fps = 60;
    d.width = 320;
    d.height = 240;
    d.bits = 16;
    d.volume = 0x5050;
    d.log = -1;
    d.dsp_out = -1;
    d.fragment_bytes = 4096;
    d.fragment_count = 8;
    d.channels = 1;
    const char* text = nullptr;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        if (same(*e, "SIXBIT_DOUBLE=", 14)) text = *e + 14;
    }
    for (const char* s = text; s != nullptr && *s != '\0';) {
        const char* value = s;
        while (*value != '=' && *value != '\0' && *value != ',') ++value;
        if (*value == '=') ++value;
        std::size_t key = static_cast<std::size_t>(value - s);
        bool none = same(value, "none", 4);
        if (same(s, "fb=", key)) {
            d.present[FB] = !none;
            if (!none) {
                const char* p = value;
                d.width = static_cast<std::uint32_t>(parse_number(p, &p));
                d.height = static_cast<std::uint32_t>(parse_number(p + 1, &p));
                d.bits = static_cast<std::uint32_t>(parse_number(p + 1, &p));
            }
        } else if (same(s, "pages=", key)) {
            d.pages = static_cast<int>(parse_number(value, nullptr));
        } else if (same(s, "vsync=", key)) {
            d.vsync = value[0] == '1';
        } else if (same(s, "dsp=", key)) {
            d.present[DSP] = !none;
            d.dsp_busy = same(value, "busy", 4);
            d.dsp_stereo_only = same(value, "stereo", 6);
        } else if (same(s, "fps=", key)) {
            d.fps = static_cast<int>(parse_number(value, nullptr));
        } else if (same(s, "mixer=", key)) {
            d.present[MIXER] = !none;
            d.plain_mixer_only = same(value, "plain", 5);
        } else if (same(s, "volume=", key)) {
            d.volume = static_cast<std::int32_t>(parse_number(value, nullptr));
        } else if (same(s, "gpio=", key)) {
            d.present[GPIO] = !none;
            if (!none && !same(value, "still", 5)) d.gpio_lines = read_script(value, d.gpio);
        } else if (same(s, "events=", key)) {
            d.present[EVENTS] = !none;
            if (!none) d.event_lines = read_script(value, d.events);
        } else if (same(s, "console=", key)) {
            d.present[CONSOLE] = value[0] == '1';
        } else if (same(s, "log=", key)) {
            d.log = open_named(value, L_O_WRONLY | L_O_CREAT | L_O_TRUNC);
        } else if (same(s, "dsp_out=", key)) {
            d.dsp_out = open_named(value, L_O_WRONLY | L_O_CREAT | L_O_TRUNC);
        } else if (same(s, "hash=", key)) {
            d.hash = value[0] == '1';
        }
        while (*s != '\0' && *s != ',') ++s;
        if (*s == ',') ++s;
    }
    if (d.fps <= 0) d.fps = 60;
    if (d.pages < 1) d.pages = 1;
    set_panel();
}

// --- The devices ---

// The device a path names, DEVICES for a path the double does not serve.
Device device_of(const char* path) {
    for (const Path& p : PATHS) {
        if (equal(path, p.name)) return p.device;
    }
    return DEVICES;
}

bool is_device_path(const char* path) {
    return device_of(path) != DEVICES || same(path, EVENT_PREFIX, length(EVENT_PREFIX));
}

bool there(const char* path) {
    Device device = device_of(path);
    if (device == DEVICES || !d.present[device]) return false;
    if (device == MIXER && d.plain_mixer_only) return equal(path, "/dev/mixer");
    return true;
}

// The GPIO word once `frames` frames have been shown.
std::uint32_t gpio_word() {
    std::uint32_t word = 0;
    for (int i = 0; i < d.gpio_lines; ++i) {
        if (d.gpio[i].frame <= d.frames) word = d.gpio[i].a;
    }
    return word;
}

std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n, std::uint64_t hash) {
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

// The 320x240 screen in the middle of the page shown, as the program should
// have placed it; and whether the rest of the page is black.
std::uint64_t screen_hash(bool* outside_black) {
    const std::uint32_t bytes = d.bits / 8;
    const std::uint32_t line = d.fix.line_length;
    const std::uint8_t* page = d.memory + d.shown_offset * line;
    const std::uint32_t left = ((d.var.xres - 320) / 2) & ~1u;
    const std::uint32_t top = (d.var.yres - 240) / 2;
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint32_t y = 0; y < 240; ++y) hash = fnv1a(page + (top + y) * line + left * bytes, 320 * bytes, hash);
    *outside_black = true;
    for (std::uint32_t y = 0; y < d.var.yres && *outside_black; ++y) {
        const std::uint8_t* row = page + y * line;
        for (std::uint32_t x = 0; x < d.var.xres * bytes; ++x) {
            bool inside = y >= top && y < top + 240 && x >= left * bytes && x < (left + 320) * bytes;
            if (!inside && row[x] != 0) {
                *outside_black = false;
                break;
            }
        }
    }
    return hash;
}

// A frame has been shown: the sound device plays on, the scripts move on.
void frame_shown() {
    if (d.hash) {
        bool outside_black = true;
        std::uint64_t hash = screen_hash(&outside_black);
        Line line;
        say(line.add("frame ").number(d.frames).add(" ").hex(hash, 16));
        if (!outside_black && !d.outside_said) {
            Line o;
            say(o.add("outside ").number(d.frames));
            d.outside_said = true;
        }
    }
    ++d.frames;
    const long long bytes_per_second = 44100LL * 2 * d.channels;
    long long due = d.frames * bytes_per_second / d.fps;
    long long play = due - d.played;
    d.played = due;
    if (d.written > 0 && play > d.queued) ++d.underruns;
    d.queued = play > d.queued ? 0 : d.queued - play;
}

long fb_ioctl(unsigned long request, long argument) {
    void* arg = reinterpret_cast<void*>(argument);
    switch (request) {
        case FBIOGET_VSCREENINFO:
            std::memcpy(arg, &d.var, sizeof d.var);
            return 0;
        case FBIOGET_FSCREENINFO:
            std::memcpy(arg, &d.fix, sizeof d.fix);
            return 0;
        case FBIOPUT_VSCREENINFO: {
            VarInfo wanted;
            std::memcpy(&wanted, arg, sizeof wanted);
            const bool taken = wanted.bits_per_pixel == d.bits && wanted.xres == d.width && wanted.yres == d.height &&
                               wanted.yres_virtual >= d.height &&
                               wanted.yres_virtual <= d.height * static_cast<std::uint32_t>(d.pages);
            Line line;
            say(line.add(taken ? "fb mode " : "fb mode refused ").number(wanted.xres).add("x").number(wanted.yres)
                    .add(" virtual ").number(wanted.xres_virtual).add("x").number(wanted.yres_virtual).add(" ")
                    .number(wanted.bits_per_pixel));
            if (!taken) return -L_EINVAL;
            d.var.yres_virtual = wanted.yres_virtual;
            d.var.yoffset = 0;
            d.shown_offset = 0;
            std::memcpy(arg, &d.var, sizeof d.var);
            return 0;
        }
        case FBIOPAN_DISPLAY: {
            VarInfo wanted;
            std::memcpy(&wanted, arg, sizeof wanted);
            if (wanted.xoffset != 0 || wanted.yoffset + d.var.yres > d.var.yres_virtual) return -L_EINVAL;
            d.var.yoffset = wanted.yoffset;
            d.shown_offset = wanted.yoffset;
            if (d.pans++ > 0) frame_shown();
            return 0;
        }
        case FBIO_WAITFORVSYNC:
            if (!d.vsync) return -L_ENOTTY;
            if (d.var.yres_virtual < 2 * d.var.yres && d.vsyncs++ > 0) frame_shown();
            return 0;
        default:
            return -L_ENOTTY;
    }
}

long dsp_ioctl(unsigned long request, long argument) {
    int* value = reinterpret_cast<int*>(argument);
    switch (request) {
        case SNDCTL_DSP_SETFRAGMENT: {
            long count = (*value >> 16) & 0xffff, size_log2 = *value & 0xffff;
            d.fragment_count = count < 2 ? 2 : count > 64 ? 64 : count;
            d.fragment_bytes = 1L << (size_log2 < 7 ? 7 : size_log2 > 14 ? 14 : size_log2);
            return 0;
        }
        case SNDCTL_DSP_SETFMT:
            *value = 0x10;  // signed 16-bit little-endian, whatever was asked
            return 0;
        case SNDCTL_DSP_CHANNELS:
            if (d.dsp_stereo_only || *value < 1 || *value > 2) *value = 2;
            d.channels = *value;
            return 0;
        case SNDCTL_DSP_SPEED:
            *value = 44100;
            return 0;
        case SNDCTL_DSP_GETOSPACE: {
            long long room = d.fragment_bytes * d.fragment_count - d.queued;
            value[0] = static_cast<int>(room / d.fragment_bytes);
            value[1] = static_cast<int>(d.fragment_count);
            value[2] = static_cast<int>(d.fragment_bytes);
            value[3] = static_cast<int>(room);
            return 0;
        }
        case SNDCTL_DSP_RESET: {
            d.queued = 0;
            Line line;
            say(line.add("dsp reset"));
            return 0;
        }
        default:
            return -L_ENOTTY;
    }
}

long device_ioctl(Device device, unsigned long request, long argument) {
    switch (device) {
        case FB:
            return fb_ioctl(request, argument);
        case DSP:
            return dsp_ioctl(request, argument);
        case MIXER:
            if (request == SOUND_MIXER_READ_PCM) {
                *reinterpret_cast<std::int32_t*>(argument) = d.volume;
                return 0;
            }
            if (request == SOUND_MIXER_WRITE_PCM) {
                d.volume = *reinterpret_cast<std::int32_t*>(argument);
                Line line;
                say(line.add("mixer 0x").hex(static_cast<std::uint32_t>(d.volume), 4));
                return 0;
            }
            return -L_ENOTTY;
        case CONSOLE:
            if (request == KDGETMODE) {
                *reinterpret_cast<int*>(argument) = static_cast<int>(d.console_mode);
                return 0;
            }
            if (request == KDSETMODE) {
                d.console_mode = argument;
                Line line;
                say(line.add(argument == 0 ? "console text" : "console graphics"));
                return 0;
            }
            return -L_ENOTTY;
        default:
            return -L_ENOTTY;
    }
}

long device_read(Device device, void* buffer, long count) {
    if (device == GPIO) {
        if (count < 4) return -L_EINVAL;
        std::uint32_t word = gpio_word();
        std::memcpy(buffer, &word, 4);
        return 4;
    }
    if (device == EVENTS) {
        // The kernel's input_event: time, type, code, value (16 bytes).
        long given = 0;
        while (d.events_read < d.event_lines && d.events[d.events_read].frame <= d.frames && given + 16 <= count) {
            const ScriptLine& e = d.events[d.events_read++];
            std::int32_t record[4] = {0, 0, static_cast<std::int32_t>(1u | (e.a << 16)), static_cast<std::int32_t>(e.b)};
            std::memcpy(static_cast<std::uint8_t*>(buffer) + given, record, 16);
            given += 16;
        }
        return given > 0 ? given : -L_EAGAIN;
    }
    return -L_EBADF;
}

long device_write(Device device, const void* buffer, long count) {
    if (device != DSP) return -L_EBADF;
    long long room = d.fragment_bytes * d.fragment_count - d.queued;
    if (room <= 0) return -L_EAGAIN;
    long taken = count < room ? count : static_cast<long>(room);
    if (d.dsp_out >= 0) kernel(SYS_WRITE, d.dsp_out, reinterpret_cast<long>(buffer), taken);
    d.queued += taken;
    d.written += taken;
    return taken;
}

void say_end() {
    Line line;
    line.add("end ");
    if (d.hash && d.memory != nullptr) {
        bool outside_black = true;
        line.hex(screen_hash(&outside_black), 16);
    } else {
        line.add("-");
    }
    say(line.add(" frames ").number(d.frames).add(" dsp ").number(d.written).add(" underruns ").number(d.underruns)
            .add(" console ").number(d.console_mode));
}

Device served(long fd) {
    long device = fd - FIRST_FD;
    return device >= 0 && device < DEVICES ? static_cast<Device>(device) : DEVICES;
}

}  // namespace

extern "C" long linux_syscall(long number, long a, long b, long c, long e, long f, long g) {
    configure();
    const char* path = reinterpret_cast<const char*>(a);
    const Device device = served(a);
    switch (number) {
        case SYS_OPEN:
            if (!is_device_path(path)) break;
            if (!there(path)) return -L_ENOENT;
            if (device_of(path) == DSP && d.dsp_busy) return -L_EBUSY;
            return FIRST_FD + device_of(path);
        case SYS_ACCESS:
            if (!is_device_path(path)) break;
            return there(path) ? 0 : -L_ENOENT;
        case SYS_CLOSE:
            if (device == DEVICES) break;
            return 0;
        case SYS_READ:
            if (device == DEVICES) break;
            return device_read(device, reinterpret_cast<void*>(b), c);
        case SYS_WRITE:
            if (device == DEVICES) break;
            return device_write(device, reinterpret_cast<const void*>(b), c);
        case SYS_IOCTL:
            if (device == DEVICES) break;
            return device_ioctl(device, static_cast<unsigned long>(b), c);
        case SYS_MMAP2:  // address, length, protection, flags, descriptor, offset in pages
            if (served(f) != FB) break;
            if (static_cast<std::uint32_t>(b) > d.fix.smem_len || g != 0) return -L_EINVAL;
            return reinterpret_cast<long>(d.memory);
        case SYS_MUNMAP:
            if (a != reinterpret_cast<long>(d.memory) || d.memory == nullptr) break;
            return 0;
        case SYS_EXIT:
        case SYS_EXIT_GROUP:
            say_end();
            break;
        default:
            break;
    }
    return linux_kernel_call(number, a, b, c, e, f, g);
}
