// The handheld's screen: the Linux framebuffer /dev/fb0, written in its own
// pixel format. The 320x240 screen sits in the middle of the panel (the
// handheld's is 320x240 at 16 bits, RGB565); the border is drawn into every
// page once, at start-up, and each frame only the picture's band is written:
// by the kernel layer's rows for RGB565 and for 32-bit 0x00RRGGBB, or pixel
// by pixel from the composed screen for any other 16, 24 or 32-bit layout.
// Where the driver allows, the frame is drawn into a second page
// (yres_virtual) and panned to (FBIOPAN_DISPLAY) after the vertical blank
// (FBIO_WAITFORVSYNC), so no frame tears. Module-wide: the device, its
// mapping and the pages.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* FRAMEBUFFER_DEVICE = "/dev/fb0";

// The kernel's records (linux/fb.h), the same in both ARM conventions.
struct FbBitfield {
    std::uint32_t offset, length, msb_right;
};
struct FbVarScreeninfo {
    std::uint32_t xres, yres, xres_virtual, yres_virtual, xoffset, yoffset, bits_per_pixel, grayscale;
    FbBitfield red, green, blue, transp;
    std::uint32_t nonstd, activate, height, width, accel_flags, pixclock, left_margin, right_margin, upper_margin,
        lower_margin, hsync_len, vsync_len, sync, vmode, rotate, colorspace, reserved[4];
};
struct FbFixScreeninfo {
    char id[16];
    std::uint32_t smem_start, smem_len, type, type_aux, visual;
    std::uint16_t xpanstep, ypanstep, ywrapstep;
    std::uint32_t line_length, mmio_start, mmio_len, accel;
    std::uint16_t capabilities, reserved[2];
};
static_assert(sizeof(FbVarScreeninfo) == 160, "struct fb_var_screeninfo");
static_assert(sizeof(FbFixScreeninfo) == 68, "struct fb_fix_screeninfo");

// How the screen is written into a mode.
enum class FbFormat {
    RGB565,    // 16 bits, red 11-15, green 5-10, blue 0-4: the kernel's 565 row
    XRGB8888,  // 32 bits, red 16-23, green 8-15, blue 0-7: the screen's own words
    OTHER,     // any other 16, 24 or 32-bit layout: pixel by pixel
    UNUSABLE,  // fewer bits, a palette, too small a panel
};

struct FbPlan {
    FbFormat format;
    int bytes_per_pixel;
    int left, top;        // the panel's pixel where the screen's (0, 0) goes
    std::uint32_t page_bytes;  // one page: yres rows of line_length
    bool two_pages;       // yres_virtual and the memory hold a second page
    std::string why;      // UNUSABLE: what is wrong, for the message
};
// The rule: what a mode offers. The screen is centred (its left edge on an
// even column, so rows of two 16-bit pixels stay word-aligned).
FbPlan plan_framebuffer(const FbVarScreeninfo& var, const FbFixScreeninfo& fix);

// A 0x00RRGGBB screen word in a mode's layout (the top bits of each 8-bit
// component in its field).
std::uint32_t pixel_in_mode(std::uint32_t word, const FbVarScreeninfo& var);

// Opens the framebuffer: the mode (16 bits asked for when it has fewer), a
// second page where the driver takes one, the mapping, both pages black.
// False with the reason in `error`, having left nothing open.
bool framebuffer_open(std::string* error);
// Whether frames wait for the vertical blank (the driver has
// FBIO_WAITFORVSYNC): otherwise the platform paces them by the clock.
bool framebuffer_waits_for_vsync();
// Whether the picture is drawn by the kernel rows straight from the screen
// picture (else the composed 32-bit screen is converted pixel by pixel).
bool framebuffer_takes_picture();
// The border, once, into every page (at start-up, when it has been read).
void framebuffer_draw_border(const std::uint32_t* border);
// One frame: the screen picture (160x128 RGB18), or the composed 320x240
// screen for the pixel-by-pixel layouts. The page drawn is shown after the
// vertical blank.
void framebuffer_show_picture(const std::uint32_t* picture);
void framebuffer_show_screen(const std::uint32_t* screen);
// Shows the first page again and puts back the mode as it was found: system
// calls only, so a signal handler may call it.
void framebuffer_put_back_mode();
// That, and the mapping and the device released.
void framebuffer_close();
