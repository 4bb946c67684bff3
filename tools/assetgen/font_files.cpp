// The fontconfig catalogue of the generator's faces.
#include "font_files.h"

#include <fontconfig/fontconfig.h>

namespace {

// Each function here reads and writes these three pointers, so one catalogue is open at a time.
// Find refuses to search while config or fonts is null.
FcConfig* config = nullptr;
FcFontSet* fonts = nullptr;
// Only the directory branch fills own_fonts, and close destroys it. In system mode, fonts points
// into the set that config owns and is released with config.
FcFontSet* own_fonts = nullptr;

}  // namespace

bool font_catalogue_open(const std::string& only_directory) {
    if (only_directory.empty()) {
        config = FcInitLoadConfigAndFonts();
        if (config != nullptr) fonts = FcConfigGetFonts(config, FcSetSystem);
    } else {
        // The configuration created here is empty. The faces come only from the files FcDirScan
        // reads, with force set so no cache is consulted.
        config = FcConfigCreate();
        own_fonts = FcFontSetCreate();
        FcStrSet* subdirectories = FcStrSetCreate();
        FcDirScan(own_fonts, subdirectories, nullptr, nullptr,
                  reinterpret_cast<const FcChar8*>(only_directory.c_str()), FcTrue);
        // FcDirScan puts the subdirectories it meets into this set, and the set is destroyed
        // unread, so only the directory's own files enter the catalogue.
        FcStrSetDestroy(subdirectories);
        fonts = own_fonts;
    }
    // In directory mode the scan's result is not checked, so a directory without fonts still
    // returns true. Every later find then returns "".
    return config != nullptr;
}

std::string font_catalogue_find(const char* family, const char* style, int width, int& index) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    FcPatternAddInteger(pattern, FC_WIDTH, width);
    FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    // FcFontSetList returns every face in the one set that matches family, style and width,
    // keeping only the file and index properties.
    FcFontSet* found = config != nullptr && fonts != nullptr ? FcFontSetList(config, &fonts, 1, pattern, wanted)
                                                             : nullptr;
    std::string best;
    for (int i = 0; found != nullptr && i < found->nfont; ++i) {
        FcChar8* file = nullptr;
        int face_index = 0;
        if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(found->fonts[i], FC_INDEX, 0, &face_index);
        std::string path = reinterpret_cast<const char*>(file);
        // Example: "/usr/x.ttf" and "/home/u/x.ttf" both match. '/h' sorts before '/u', so the
        // home copy wins. When nothing matches, index is left as the caller passed it.
        if (best.empty() || path < best) best = path, index = face_index;
    }
    if (found != nullptr) FcFontSetDestroy(found);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return best;
}

void font_catalogue_close() {
    // The owned set goes first, then the configuration. Nulling all three afterwards lets a later
    // open start from scratch.
    if (own_fonts != nullptr) FcFontSetDestroy(own_fonts);
    if (config != nullptr) FcConfigDestroy(config);
    own_fonts = nullptr;
    fonts = nullptr;
    config = nullptr;
    // Scanning a directory sets up fontconfig's default configuration behind
    // the scenes; the callers have their faces now, so fontconfig is done with.
    FcFini();
}
