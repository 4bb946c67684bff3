// The generated asset pack: every picture the engine can ask for, read back
// with the engine's own PCX reader and cross-checked with ImageMagick; the
// border, the music and the icons; and the generator's determinism, command
// line and font errors.
#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/bitmap.h"
#include "pictures/pcx.h"
#include "script/picture_files.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A picture of the pack, loaded by the engine's reader.
struct PackPicture {
    Bitmap* bitmap = nullptr;
    explicit PackPicture(PictureId id) {
        std::string path = data_dir() + "/" + picture_file(id);
        if (fs::exists(path)) bitmap = load_pcx(path.c_str());
    }
    ~PackPicture() {
        if (bitmap) release_bitmap(bitmap);
    }
    PackPicture(const PackPicture&) = delete;
    PackPicture& operator=(const PackPicture&) = delete;
    std::uint32_t colour(int x, int y) const { return bitmap->palette[pixels8(bitmap)[y * bitmap->width + x]]; }
};

// Debian's DejaVu faces: the ones fonts-dejavu-core provides, and the one the
// pack needs from fonts-dejavu-extra.
const char* const DEJAVU_DIR = "/usr/share/fonts/truetype/dejavu";
const char* const CORE_FACES[] = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSerif-Bold.ttf",
                                  "DejaVuSansMono-Bold.ttf"};
const char* const EXTRA_FACE = "DejaVuSansCondensed-Bold.ttf";

const int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

std::string icon_file(int size) {
    return "icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/sixbit.png";
}

// A PNG file decoded to RGBA by libpng; size 0 when it cannot be read.
struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* at(int x, int y) const { return &bytes[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

Rgba read_png(const std::string& path) {
    Rgba out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.bytes = std::move(bytes);
    return out;
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Size {
    int width, height;
};

// The size each picture must have for the way the show uses it.
Size expected_size(PictureId id) {
    struct Range {
        PictureId first, last;
        Size size;
    };
    static const Range RANGES[] = {
        {0, 72, {128, 128}},     // tiled backgrounds
        {73, 104, {256, 256}},   // warp maps
        {105, 124, {128, 128}},  // balls, black, credits
        {125, 126, {160, 1729}}, // end scroller
        {127, 127, {160, 128}},  // dead2
        {128, 131, {128, 128}},  // intro backgrounds
        {132, 132, {160, 128}},  // schnee
        {133, 135, {160, 1056}}, // gay scroller
        {136, 137, {160, 128}},  // good
        {138, 139, {160, 512}},  // rulez scroller
        {140, 143, {160, 128}},  // usa, words
        {144, 150, {256, 256}},  // mwrap, twrap, flare
        {151, 152, {128, 832}},  // know180 scroller
        {153, 153, {256, 256}},  // pal
        {154, 154, {160, 128}},  // white
        {155, 155, {256, 256}},  // pal2
        {156, 156, {160, 128}},  // black2
        {157, 158, {336, 640}},  // goodw
        {159, 167, {256, 256}},  // pal3 .. pal6b, palbig
        {168, 168, {160, 128}},  // dead3
    };
    for (const Range& r : RANGES)
        if (id >= r.first && id <= r.last) return r.size;
    return {0, 0};
}

bool black_in(const PackPicture& p, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (p.colour(x, y) != 0) return false;
    return true;
}

// Rows that carry letters: pixels well above the glow around them.
std::vector<bool> inked_rows(const PackPicture& p) {
    std::vector<bool> rows(p.bitmap->height, false);
    for (int y = 0; y < p.bitmap->height; ++y)
        for (int x = 0; x < p.bitmap->width && !rows[y]; ++x) {
            std::uint32_t c = p.colour(x, y);
            rows[y] = red_of(c) + green_of(c) + blue_of(c) > 60;
        }
    return rows;
}

int component_distance(std::uint32_t a, std::uint32_t b) {
    return std::abs(static_cast<int>(red_of(a)) - static_cast<int>(red_of(b))) +
           std::abs(static_cast<int>(green_of(a)) - static_cast<int>(green_of(b))) +
           std::abs(static_cast<int>(blue_of(a)) - static_cast<int>(blue_of(b)));
}

std::vector<std::int8_t> music() {
    std::vector<std::uint8_t> bytes = read_bytes(data_dir() + "/sound/sound.raw");
    return std::vector<std::int8_t>(bytes.begin(), bytes.end());
}

double rms(const std::vector<std::int8_t>& samples, double from_s, double to_s) {
    std::size_t a = static_cast<std::size_t>(from_s * 11025), b = static_cast<std::size_t>(to_s * 11025);
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

}  // namespace

TEST(AssetPack, EveryPictureOfTheFileTableLoadsWithItsSize) {
    for (PictureId id = 0; id < FILE_PICTURES; ++id) {
        SCOPED_TRACE(picture_file(id));
        PackPicture p(id);
        ASSERT_NE(p.bitmap, nullptr) << "missing from the pack";
        Size want = expected_size(id);
        EXPECT_EQ(p.bitmap->width, want.width);
        EXPECT_EQ(p.bitmap->height, want.height);
        EXPECT_EQ(p.bitmap->depth, DEPTH_CLUT);
    }
}

TEST(AssetPack, PlainPicturesAreAllBlackOrAllWhite) {
    struct Case {
        PictureId id;
        std::uint32_t colour;
    };
    for (const Case& c : {Case{109, rgb18(0, 0, 0)}, Case{156, rgb18(0, 0, 0)}, Case{154, rgb18(63, 63, 63)}}) {
        SCOPED_TRACE(picture_file(c.id));
        PackPicture p(c.id);
        ASSERT_NE(p.bitmap, nullptr);
        int wrong = 0;
        for (int y = 0; y < p.bitmap->height; ++y)
            for (int x = 0; x < p.bitmap->width; ++x) wrong += p.colour(x, y) != c.colour;
        EXPECT_EQ(wrong, 0);
    }
}

// Mean colour change between column x and column x + 1 (wrapping), or
// between rows when `down`.
double step_across(const PackPicture& p, int at, bool down) {
    const int w = p.bitmap->width, h = p.bitmap->height, n = down ? w : h;
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += down ? component_distance(p.colour(k, at), p.colour(k, (at + 1) % h))
                    : component_distance(p.colour(at, k), p.colour((at + 1) % w, k));
    return sum / n;
}

TEST(AssetPack, TiledPicturesHaveNoSeamAtTheirEdges) {
    // The change from the last column to the first (and the last row to the
    // first) is no larger than the largest change between neighbours inside.
    std::vector<PictureId> tiled;
    for (PictureId id = 0; id <= 108; ++id) tiled.push_back(id);
    for (PictureId id : {128, 129, 130, 131, 144, 145, 146, 147, 148, 149}) tiled.push_back(id);
    for (PictureId id : tiled) {
        SCOPED_TRACE(picture_file(id));
        PackPicture p(id);
        ASSERT_NE(p.bitmap, nullptr);
        for (bool down : {false, true}) {
            const int n = down ? p.bitmap->height : p.bitmap->width;
            double largest_inside = 0;
            for (int k = 0; k + 1 < n; ++k) largest_inside = std::max(largest_inside, step_across(p, k, down));
            EXPECT_LE(step_across(p, n - 1, down), 1.25 * largest_inside + 2.0) << (down ? "rows" : "columns");
        }
    }
}

TEST(AssetPack, ScrollersKeepTheirBlankBandsAndShowText) {
    // Rectangles (inclusive) that must stay black: where a scroller enters or
    // leaves its window, and the columns a 144-wide scroller never shows.
    struct Band {
        int x0, y0, x1, y1;
    };
    struct Case {
        PictureId id;
        std::vector<Band> black;
    };
    const std::vector<Case> cases = {
        {125, {{0, 1601, 159, 1728}}},
        {126, {{0, 1601, 159, 1728}}},
        {127, {{0, 0, 159, 55}, {0, 72, 159, 127}}},
        {133, {{0, 0, 159, 127}, {144, 0, 159, 1055}}},
        {134, {{0, 0, 159, 127}, {144, 0, 159, 1055}}},
        {135, {{0, 0, 159, 127}, {144, 0, 159, 1055}}},
        {138, {{0, 0, 159, 127}, {144, 0, 159, 511}}},
        {139, {{0, 0, 159, 127}, {144, 0, 159, 511}}},
        {151, {{0, 0, 127, 127}, {0, 704, 127, 831}}},
        {152, {{0, 0, 127, 127}, {0, 704, 127, 831}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(picture_file(c.id));
        PackPicture p(c.id);
        ASSERT_NE(p.bitmap, nullptr);
        for (const Band& b : c.black) EXPECT_TRUE(black_in(p, b.x0, b.y0, b.x1, b.y1)) << b.x0 << "," << b.y0;
        std::vector<bool> rows = inked_rows(p);
        EXPECT_GT(std::count(rows.begin(), rows.end(), true), 12) << "no text";
    }
}

TEST(AssetPack, PairedLooksShareOneLayout) {
    // The show flashes from one look to the other, so the lines of text sit on
    // the same rows in both.
    const std::pair<PictureId, PictureId> pairs[] = {{125, 126}, {133, 135}, {133, 134}, {138, 139}, {151, 152},
                                                     {157, 158}, {110, 111}, {114, 116}, {118, 120}, {122, 123}};
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(std::string(picture_file(a)) + " / " + picture_file(b));
        PackPicture pa(a), pb(b);
        ASSERT_NE(pa.bitmap, nullptr);
        ASSERT_NE(pb.bitmap, nullptr);
        std::vector<bool> ra = inked_rows(pa), rb = inked_rows(pb);
        int both = 0, either = 0;
        for (std::size_t y = 0; y < ra.size(); ++y) both += ra[y] && rb[y], either += ra[y] || rb[y];
        ASSERT_GT(either, 0);
        EXPECT_GE(static_cast<double>(both) / either, 0.85);
    }
}

TEST(AssetPack, FireTextureHasAFirePaletteAndSomethingToBurn) {
    PackPicture p(167);
    ASSERT_NE(p.bitmap, nullptr);
    const std::uint32_t* pal = p.bitmap->palette;
    EXPECT_EQ(pal[0], rgb18(0, 0, 0));
    EXPECT_EQ(pal[255], rgb18(63, 63, 63));
    // Entry 1 is what the plane shows around itself: near black.
    EXPECT_LE(red_of(pal[1]) + green_of(pal[1]) + blue_of(pal[1]), 2u);
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(red_of(pal[i]), red_of(pal[i - 1])) << i;
        EXPECT_GE(green_of(pal[i]), green_of(pal[i - 1])) << i;
        EXPECT_GE(blue_of(pal[i]), blue_of(pal[i - 1])) << i;
        EXPECT_GE(red_of(pal[i]), green_of(pal[i])) << i;  // never bluish or greenish: black, red, orange, yellow
        EXPECT_GE(green_of(pal[i]), blue_of(pal[i])) << i;
    }
    int dark = 0, hot = 0;
    const std::uint8_t* px = pixels8(p.bitmap);
    for (int i = 0; i < 256 * 256; ++i) dark += px[i] < 16, hot += px[i] > 200;
    EXPECT_GT(dark, 256 * 256 / 2);
    EXPECT_GT(hot, 256 * 256 / 100);
}

TEST(AssetPack, ImageMagickDecodesThePicturesAsOurReaderDoes) {
    const std::string dir = scratch_dir("assetgen_convert");
    for (PictureId id : {1, 44, 73, 105, 114, 125, 127, 133, 151, 157, 167, 168}) {
        SCOPED_TRACE(picture_file(id));
        PackPicture p(id);
        ASSERT_NE(p.bitmap, nullptr);
        const std::string out = dir + "/picture.rgb";
        RunResult r = run_command("convert '" + data_dir() + "/" + picture_file(id) + "' -depth 8 'rgb:" + out + "'");
        ASSERT_EQ(r.status, 0) << r.output << "(ImageMagick's convert, package imagemagick, is needed)";
        std::vector<std::uint8_t> rgb = read_bytes(out);
        const int w = p.bitmap->width, h = p.bitmap->height;
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(w) * h * 3);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* c = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                wrong += rgb18(c[0] >> 2, c[1] >> 2, c[2] >> 2) != p.colour(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(AssetPack, BorderIsBigEndianZeroRgbWithATitle) {
    std::vector<std::uint8_t> border = read_bytes(data_dir() + "/gfx/border.chk");
    ASSERT_EQ(border.size(), 256000u);
    int nonzero_pad = 0, bright_title = 0, bright_hidden = 0;
    for (int i = 0; i < 64000; ++i) {
        const std::uint8_t* p = &border[4 * i];
        int row = i / 320;
        int brightest = std::max({p[1], p[2], p[3]});
        nonzero_pad += p[0] != 0;
        if (row < 36) bright_title += brightest > 200;
        if (row >= 36 && row < 164) bright_hidden += brightest > 64;
    }
    EXPECT_EQ(nonzero_pad, 0);
    EXPECT_GT(bright_title, 200);   // the title's letters
    EXPECT_EQ(bright_hidden, 0);    // covered by the picture: kept dark
}

TEST(AssetPack, MusicHasEverySectionAndNeverClips) {
    std::vector<std::int8_t> s = music();
    ASSERT_EQ(s.size(), 2160860u);
    const double sections[] = {0, 25, 45, 71, 95, 120, 135, 155, 165, 178, 180, 185};
    for (std::size_t k = 0; k + 1 < std::size(sections); ++k)
        EXPECT_GT(rms(s, sections[k], sections[k + 1]), 4.0) << "section from " << sections[k] << " s";
    int stuck = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        stuck += (s[i] == 127 && s[i - 1] == 127) || (s[i] == -128 && s[i - 1] == -128);
    EXPECT_EQ(stuck, 0);
    // Faded out: quieter towards the end, and silent in the last half second.
    EXPECT_LT(rms(s, 190, 193), rms(s, 180, 185) / 2);
    EXPECT_TRUE(std::all_of(s.end() - 5512, s.end(), [](std::int8_t v) { return v == 0; }));
}

std::vector<std::string> pack_files() {
    std::vector<std::string> files = {"gfx/border.chk", "gfx/icon.bmp", "sound/sound.raw"};
    for (PictureId id = 0; id < FILE_PICTURES; ++id) files.push_back(picture_file(id));
    for (int size : ICON_SIZES) files.push_back(icon_file(size));
    return files;
}

TEST(AssetPack, GeneratorWritesTheSameBytesEveryTime) {
    // The second run takes the fonts from Debian's DejaVu folder alone, as
    // --fonts does: the same faces, so the same bytes.
    const std::string first = scratch_dir("assetgen_first"), second = scratch_dir("assetgen_second");
    for (const std::string& arguments : {"'" + first + "/data'", "--fonts " + std::string(DEJAVU_DIR) + " '" + second + "/data'"}) {
        RunResult r = run_command(std::string("'") + SIXBIT_ASSETGEN + "' " + arguments);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    for (const std::string& f : pack_files()) {
        SCOPED_TRACE(f);
        std::vector<std::uint8_t> a = read_bytes(first + "/data/" + f);
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(a == read_bytes(second + "/data/" + f));
        EXPECT_TRUE(a == read_bytes(data_dir() + "/" + f)) << "the build's pack differs from a fresh run";
    }
}

TEST(AssetPack, GeneratorNamesEveryMissingFontAndItsPackage) {
    // Fonts taken from a folder that has none, or only the faces of
    // fonts-dejavu-core (a machine without fonts-dejavu-extra).
    struct Case {
        const char* name;
        std::vector<const char*> faces;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"none",
         {},
         {"font not found: DejaVu Sans Bold (install the fonts-dejavu-core package)",
          "font not found: DejaVu Sans Book (install the fonts-dejavu-core package)",
          "font not found: DejaVu Sans Condensed Bold (install the fonts-dejavu-extra package)",
          "font not found: DejaVu Serif Bold (install the fonts-dejavu-core package)",
          "font not found: DejaVu Sans Mono Bold (install the fonts-dejavu-core package)"}},
        {"core",
         {CORE_FACES[0], CORE_FACES[1], CORE_FACES[2], CORE_FACES[3]},
         {"font not found: DejaVu Sans Condensed Bold (install the fonts-dejavu-extra package)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = scratch_dir(std::string("assetgen_fonts_") + c.name);
        fs::create_directory(dir + "/fonts");
        for (const char* face : c.faces)
            fs::create_symlink(std::string(DEJAVU_DIR) + "/" + face, dir + "/fonts/" + face);
        RunResult r = run_command(std::string("'") + SIXBIT_ASSETGEN + "' --fonts '" + dir + "/fonts' '" + dir + "/data'");
        EXPECT_EQ(r.status, 1);
        std::string expected;
        for (const std::string& line : c.lines) expected += "sixbit-assetgen: " + line + "\n";
        EXPECT_EQ(r.output, expected);
        EXPECT_FALSE(fs::exists(dir + "/data")) << "nothing is written without fonts";
    }
}

TEST(AssetPack, GeneratorCommandLine) {
    // Run in an empty folder, which must stay empty: no argument that starts
    // with '-' is ever taken for the data directory.
    struct Case {
        const char* arguments;
        int status;
        const char* output_starts;
    };
    const Case cases[] = {
        {"--help", 0, "usage: sixbit-assetgen [--fonts DIR] DATA-DIR\n"},
        {"-h", 0, "usage: sixbit-assetgen"},
        {"data --help", 0, "usage: sixbit-assetgen"},
        {"--hlep", 2, "sixbit-assetgen: unknown option --hlep\nusage: sixbit-assetgen"},
        {"-x data", 2, "sixbit-assetgen: unknown option -x\n"},
        {"", 2, "sixbit-assetgen: no data directory given\n"},
        {"one two", 2, "sixbit-assetgen: one data directory only (one, two)\n"},
        {"data --fonts", 2, "sixbit-assetgen: --fonts needs a directory\n"},
        {"--fonts= data", 2, "sixbit-assetgen: --fonts needs a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string dir = scratch_dir("assetgen_arguments");
        RunResult r = run_command("cd '" + dir + "' && '" + SIXBIT_ASSETGEN + "' " + c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.output.rfind(c.output_starts, 0), 0u) << r.output;
        EXPECT_TRUE(fs::is_empty(dir)) << "wrote into the working directory";
    }
}

TEST(AssetPack, IconsHaveEveryThemeSizeInTheShowsColours) {
    for (int size : ICON_SIZES) {
        SCOPED_TRACE(size);
        Rgba icon = read_png(data_dir() + "/" + icon_file(size));
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        // A tile with rounded corners: clear corners, an opaque middle.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{size - 1, 0}, std::pair{0, size - 1}, std::pair{size - 1, size - 1}})
            EXPECT_EQ(icon.at(x, y)[3], 0) << x << "," << y;
        EXPECT_EQ(icon.at(size / 2, size / 2)[3], 255);
        // Six bits per component, widened as the show's own screenshots are.
        int wide = 0;
        for (int i = 0; i < size * size * 4; ++i)
            if (i % 4 != 3) wide += icon.bytes[i] != ((icon.bytes[i] >> 2) << 2 | icon.bytes[i] >> 6);
        EXPECT_EQ(wide, 0);
        if (size < 32) continue;
        // Two rows of three bits, 011 over 110: a lit bit is bright, an unlit
        // one shows the dark ground inside its outline.
        const bool lit[2][3] = {{false, true, true}, {true, true, false}};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                const int x = static_cast<int>((0.14 + column * 0.26 + 0.1) * size);
                const int y = static_cast<int>((0.27 + row * 0.26 + 0.1) * size);
                const std::uint8_t* p = icon.at(x, y);
                if (lit[row][column]) EXPECT_GT(p[0] + p[1] + p[2], 500) << row << "," << column;
                else EXPECT_LT(p[0] + p[1] + p[2], 200) << row << "," << column;
            }
    }
}

TEST(AssetPack, WindowIconIsABmpThatSdlLoadsWithEntryZeroTransparent) {
    SDL_Surface* bmp = SDL_LoadBMP((data_dir() + "/gfx/icon.bmp").c_str());
    ASSERT_NE(bmp, nullptr) << SDL_GetError();
    ASSERT_EQ(bmp->w, 32);
    ASSERT_EQ(bmp->h, 32);
    ASSERT_EQ(bmp->format->BitsPerPixel, 8);
    ASSERT_NE(bmp->format->palette, nullptr);
    const SDL_Color key = bmp->format->palette->colors[0];
    EXPECT_EQ(key.r, 255);
    EXPECT_EQ(key.g, 0);
    EXPECT_EQ(key.b, 255);
    // Transparent exactly where the 32-pixel PNG is less than half covered,
    // and in the PNG's colours elsewhere, within the palette's reach.
    Rgba png = read_png(data_dir() + "/" + icon_file(32));
    ASSERT_EQ(png.width, 32);
    int wrong_mask = 0, far_off = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t index = static_cast<const std::uint8_t*>(bmp->pixels)[y * bmp->pitch + x];
            const std::uint8_t* p = png.at(x, y);
            wrong_mask += (index == 0) != (p[3] < 128);
            if (index == 0) continue;
            const SDL_Color c = bmp->format->palette->colors[index];
            far_off += std::abs(c.r - p[0]) + std::abs(c.g - p[1]) + std::abs(c.b - p[2]) > 48;
        }
    EXPECT_EQ(wrong_mask, 0);
    EXPECT_EQ(far_off, 0);
    SDL_FreeSurface(bmp);
}
