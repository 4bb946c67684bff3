// The framebuffer: the mode, its pages, the border once and the picture's
// band every frame, then the flip.
#include "platform/handheld/framebuffer.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "core/display.h"

namespace {

// The ioctl requests and type and visual codes the module uses, under their linux/fb.h names.
constexpr unsigned long FBIOGET_VSCREENINFO = 0x4600;
constexpr unsigned long FBIOPUT_VSCREENINFO = 0x4601;
constexpr unsigned long FBIOGET_FSCREENINFO = 0x4602;
constexpr unsigned long FBIOPAN_DISPLAY = 0x4606;
constexpr unsigned long FBIO_WAITFORVSYNC = 0x40044620;
constexpr std::uint32_t FB_TYPE_PACKED_PIXELS = 0;
constexpr std::uint32_t FB_VISUAL_TRUECOLOR = 2;
constexpr std::uint32_t FB_VISUAL_PSEUDOCOLOR = 3;
constexpr std::uint32_t FB_VISUAL_DIRECTCOLOR = 4;

// All module state sits in this one record, so framebuffer_open can reset it by assigning a fresh
// Framebuffer and every later call reads the same mode and plan.
struct Framebuffer {
    int fd = -1;
    // Saved before any mode is asked for, so framebuffer_put_back_mode can restore it exactly,
    // offsets included.
    FbVarScreeninfo found = {};  // the mode as it was found
    FbVarScreeninfo var = {};    // the mode in use
    FbFixScreeninfo fix = {};
    bool mode_changed = false;
    FbPlan plan = {};
    std::uint8_t* memory = nullptr;
    // Bytes passed to mmap: page_bytes, times two when there are two pages; munmap must get the
    // same count.
    std::uint32_t mapped = 0;
    int shown = 0;  // the page on the panel
    bool vsync = false;
};
Framebuffer fb;

// A field matches only at that offset and length, stored with its most significant bit on the
// left.
bool field_is(const FbBitfield& f, std::uint32_t offset, std::uint32_t length) {
    return f.offset == offset && f.length == length && f.msb_right == 0;
}

// Builds the decimal digits from the end of the buffer backwards: 240 fills "240" and returns a
// pointer to its '2'. Sixteen characters hold any 32-bit value, which has at most ten digits.
std::string number(std::uint32_t n) {
    char text[16];
    int i = sizeof text - 1;
    text[i] = '\0';
    do {
        text[--i] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && i > 0);
    return text + i;
}

// One component, 8 bits, into its field.
std::uint32_t into_field(std::uint32_t component, const FbBitfield& f) {
    // A mode with no such field (length 0) gets nothing of the component.
    if (f.length == 0) return 0;
    // Keeps the top bits of the 8-bit component. Red 0xff into a 5-bit field at offset 11 gives
    // 0xff >> 3 = 31, then 31 << 11 = 0xF800. A field longer than 8 bits is shifted up, leaving
    // its low bits zero.
    std::uint32_t value = f.length >= 8 ? component << (f.length - 8) : component >> (8 - f.length);
    return value << f.offset;
}

// The value's low bytes, low byte first. The 2 and 4-byte cases copy through memcpy, so the
// address may be unaligned; the 3-byte case stores byte by byte.
void store_pixel(std::uint8_t* at, std::uint32_t value, int bytes) {
    if (bytes == 2) {
        std::uint16_t v = static_cast<std::uint16_t>(value);
        std::memcpy(at, &v, 2);
    } else if (bytes == 4) {
        std::memcpy(at, &value, 4);
    } else {
        for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The panel's pixel (left, top) of the screen in `page`.
std::uint8_t* screen_origin(int page) {
    // For a 640x480 RGB565 mode (line_length 1280): left 160 and top 120, so the origin of page 0
    // is 120 * 1280 + 160 * 2 bytes into the mapping.
    return fb.memory + static_cast<std::uint32_t>(page) * fb.plan.page_bytes +
           static_cast<std::uint32_t>(fb.plan.top) * fb.fix.line_length +
           static_cast<std::uint32_t>(fb.plan.left * fb.plan.bytes_per_pixel);
}

// 320 screen words into one row of the panel, pixel by pixel.
void convert_row(std::uint8_t* to, const std::uint32_t* words) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        store_pixel(to + x * fb.plan.bytes_per_pixel, pixel_in_mode(words[x], fb.var), fb.plan.bytes_per_pixel);
    }
}


// Pages are stacked vertically in the virtual screen, so page 1 begins yres rows down.
bool pan_to(int page) {
    FbVarScreeninfo v = fb.var;
    v.xoffset = 0;
    v.yoffset = static_cast<std::uint32_t>(page) * fb.var.yres;
    return ioctl(fb.fd, FBIOPAN_DISPLAY, &v) == 0;
}

// The page to draw the next frame in: the one not shown, where there are two.
int next_page() { return fb.plan.two_pages ? 1 - fb.shown : fb.shown; }

// Shows the page just drawn, at the vertical blank where the driver says when.
void flip(int page) {
    // The probe in framebuffer_open decides vsync; the wait's own result is not checked.
    if (fb.vsync) {
        std::uint32_t screen = 0;
        ioctl(fb.fd, FBIO_WAITFORVSYNC, &screen);
    }
    // With one page the frame was drawn straight into the visible memory, so there is nothing to
    // pan.
    if (fb.plan.two_pages) pan_to(page);
    fb.shown = page;
}

bool read_mode() {
    return ioctl(fb.fd, FBIOGET_VSCREENINFO, &fb.var) == 0 && ioctl(fb.fd, FBIOGET_FSCREENINFO, &fb.fix) == 0;
}

// Asks for a mode; whatever the driver makes of it is read back.
void ask_mode(const FbVarScreeninfo& wanted) {
    FbVarScreeninfo v = wanted;
    // mode_changed is set only when the driver accepts the request, so only then is the found mode
    // put back.
    if (ioctl(fb.fd, FBIOPUT_VSCREENINFO, &v) == 0) fb.mode_changed = true;
    read_mode();
}

}  // namespace

// The mode as found holds its own offset, so putting it back pans too.
void framebuffer_put_back_mode() {
    // Called from framebuffer_close and from signal handlers, so it only makes system calls and
    // touches fb fields.
    if (fb.fd < 0) return;
    if (fb.mode_changed) {
        FbVarScreeninfo v = fb.found;
        ioctl(fb.fd, FBIOPUT_VSCREENINFO, &v);
        fb.mode_changed = false;
    } else if (fb.shown != 0) {
        pan_to(0);
    }
    fb.shown = 0;
}

namespace {

bool fail(std::string* error, const std::string& why) {
    *error = why;
    // Closing here puts back any mode already asked for and releases whatever was opened, so a
    // failed open leaves nothing behind.
    framebuffer_close();
    return false;
}

}  // namespace

FbPlan plan_framebuffer(const FbVarScreeninfo& var, const FbFixScreeninfo& fix) {
    FbPlan plan = {};
    plan.format = FbFormat::UNUSABLE;
    const std::uint32_t bits = var.bits_per_pixel;
    // Checks run in order and the first failure fills `why`; format stays UNUSABLE unless every
    // check passes.
    if (bits != 16 && bits != 24 && bits != 32) {
        plan.why = number(bits) + " bits per pixel";
        return plan;
    }
    if (fix.type != FB_TYPE_PACKED_PIXELS || (fix.visual != FB_VISUAL_TRUECOLOR && fix.visual != FB_VISUAL_DIRECTCOLOR)) {
        plan.why = "not packed true colour pixels";
        return plan;
    }
    if (var.red.msb_right != 0 || var.green.msb_right != 0 || var.blue.msb_right != 0) {
        plan.why = "components stored most significant bit on the right";
        return plan;
    }
    if (var.xres < SCREEN_WIDTH || var.yres < SCREEN_HEIGHT) {
        plan.why = number(var.xres) + "x" + number(var.yres) + ", smaller than 320x240";
        return plan;
    }
    plan.bytes_per_pixel = static_cast<int>(bits / 8);
    // For 320x240 at 16 bits a row needs at least 640 bytes.
    if (fix.line_length < var.xres * bits / 8) {
        plan.why = "rows of " + number(fix.line_length) + " bytes, shorter than the panel's";
        return plan;
    }
    plan.page_bytes = fix.line_length * var.yres;
    if (fix.smem_len < plan.page_bytes) {
        plan.why = number(fix.smem_len) + " bytes of memory, less than a page";
        return plan;
    }
    // Two pages need both the virtual height and the memory. For 320x240 RGB565 with 640-byte
    // rows, a page is 153600 bytes, so smem_len must be at least 307200.
    plan.two_pages = var.yres_virtual >= 2 * var.yres && fix.smem_len / 2 >= plan.page_bytes;
    // Centring rounds down to an even column: xres 330 gives 5, then 4; xres 324 gives 2.
    plan.left = static_cast<int>((var.xres - SCREEN_WIDTH) / 2) & ~1;
    plan.top = static_cast<int>((var.yres - SCREEN_HEIGHT) / 2);
    if (bits == 16 && field_is(var.red, 11, 5) && field_is(var.green, 5, 6) && field_is(var.blue, 0, 5)) {
        plan.format = FbFormat::RGB565;
    } else if (bits == 32 && field_is(var.red, 16, 8) && field_is(var.green, 8, 8) && field_is(var.blue, 0, 8)) {
        plan.format = FbFormat::XRGB8888;
    } else {
        plan.format = FbFormat::OTHER;
    }
    return plan;
}

// The screen word 0x00FF8000 in RGB565 becomes 0xF800 | (0x80 >> 2) << 5 = 0xFC00.
std::uint32_t pixel_in_mode(std::uint32_t word, const FbVarScreeninfo& var) {
    return into_field((word >> 16) & 0xff, var.red) | into_field((word >> 8) & 0xff, var.green) |
           into_field(word & 0xff, var.blue);
}

bool framebuffer_open(std::string* error) {
    // Clears state left by an earlier open, including mode_changed and shown.
    fb = Framebuffer();
    fb.fd = open(FRAMEBUFFER_DEVICE, O_RDWR);
    if (fb.fd < 0) {
        return fail(error, std::string("Cannot open the framebuffer:") + FRAMEBUFFER_DEVICE + " (" + std::strerror(errno) + ")");
    }
    if (!read_mode()) return fail(error, std::string("Not a framebuffer:") + FRAMEBUFFER_DEVICE);
    // Taken before ask_mode can change anything, so what is restored is the console's own mode.
    fb.found = fb.var;
    // A palette mode (a console's) is asked for 16 bits, as the handheld's is.
    if (fb.var.bits_per_pixel < 16 || fb.fix.visual == FB_VISUAL_PSEUDOCOLOR) {
        FbVarScreeninfo wanted = fb.var;
        wanted.bits_per_pixel = 16;
        // Zeroed fields leave the component layout to the driver, and read_mode then reports what
        // it chose.
        wanted.red = wanted.green = wanted.blue = wanted.transp = FbBitfield{0, 0, 0};
        wanted.grayscale = 0;
        ask_mode(wanted);
    }
    // A second page, where the driver takes one.
    if (fb.var.yres_virtual < 2 * fb.var.yres) {
        FbVarScreeninfo wanted = fb.var;
        wanted.yres_virtual = 2 * fb.var.yres;
        wanted.xoffset = 0;
        wanted.yoffset = 0;
        ask_mode(wanted);
    }
    fb.plan = plan_framebuffer(fb.var, fb.fix);
    if (fb.plan.format == FbFormat::UNUSABLE) {
        return fail(error, std::string("Framebuffer mode not usable:") + FRAMEBUFFER_DEVICE + " (" + fb.plan.why + ")");
    }
    fb.mapped = fb.plan.page_bytes * (fb.plan.two_pages ? 2 : 1);
    void* memory = mmap(nullptr, fb.mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fb.fd, 0);
    if (memory == MAP_FAILED) {
        fb.mapped = 0;
        return fail(error, std::string("Cannot map the framebuffer:") + FRAMEBUFFER_DEVICE + " (" + std::strerror(errno) + ")");
    }
    fb.memory = static_cast<std::uint8_t*>(memory);
    // The first page on the panel (a console may have scrolled by panning);
    // a driver that cannot pan gets one page.
    if (!pan_to(0)) fb.plan.two_pages = false;
    std::uint32_t screen = 0;
    // This probe already waits for one vertical blank; whether it succeeds decides whether flip
    // waits.
    fb.vsync = ioctl(fb.fd, FBIO_WAITFORVSYNC, &screen) == 0;
    // Clears both pages to black so nothing the console drew shows in the border or before the
    // first frame.
    std::memset(fb.memory, 0, fb.mapped);
    return true;
}

bool framebuffer_waits_for_vsync() { return fb.vsync; }

bool framebuffer_takes_picture() {
    return fb.plan.format == FbFormat::RGB565 || fb.plan.format == FbFormat::XRGB8888;
}

// The border rows above and below the picture's band, into every page.
void framebuffer_draw_border(const std::uint32_t* border) {
    // The border goes into every page because each flip shows a page that was drawn into only once
    // at start-up.
    for (int page = 0; page < (fb.plan.two_pages ? 2 : 1); ++page) {
        for (int y = 0; y < BORDER_HEIGHT; ++y) {
            int row = BORDER_TOP_ROW + y;
            // Rows in the picture's band are skipped, since they are written every frame anyway.
            if (row >= PICTURE_TOP_ROW && row < PICTURE_TOP_ROW + PICTURE_HEIGHT) continue;
            convert_row(screen_origin(page) + row * fb.fix.line_length, border + y * BORDER_WIDTH);
        }
    }
}

void framebuffer_show_picture(const std::uint32_t* picture) {
    // With two pages this is the hidden page, so the frame is drawn out of sight and shown by
    // flip.
    const int page = next_page();
    draw_picture_band(screen_origin(page) + PICTURE_TOP_ROW * fb.fix.line_length, static_cast<int>(fb.fix.line_length),
                      picture, fb.plan.format == FbFormat::RGB565 ? ScreenFormat::RGB565 : ScreenFormat::XRGB8888);
    flip(page);
}

void framebuffer_show_screen(const std::uint32_t* screen) {
    const int page = next_page();
    for (int row = PICTURE_TOP_ROW; row < PICTURE_TOP_ROW + PICTURE_HEIGHT; ++row) {
        convert_row(screen_origin(page) + row * fb.fix.line_length, screen + row * SCREEN_WIDTH);
    }
    flip(page);
}

// The mode is put back while the descriptor is still open; then the mapping is released with the
// size it was made with.
void framebuffer_close() {
    framebuffer_put_back_mode();
    if (fb.memory != nullptr) munmap(fb.memory, fb.mapped);
    fb.memory = nullptr;
    if (fb.fd >= 0) close(fb.fd);
    fb.fd = -1;
}
