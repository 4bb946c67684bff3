// Which recipe makes which file picture. The ids follow the engine's picture
// file table; sizes follow from how the show uses each picture.
#include "pictures.h"

namespace {

// Ids below FIRST_MAP are tiled backgrounds, ids from FIRST_MAP to FIRST_NAMED - 1 are maps
// numbered from 0, and from FIRST_NAMED on each id has its own case below.
constexpr int FIRST_MAP = 73, FIRST_NAMED = 105;

}  // namespace

IndexedPicture make_picture(int id) {
    // Both background ranges pass the id through unchanged as the index, so ids 0..72 reach
    // background_picture as they are; the split only follows the file names.
    if (id < 44) return background_picture(id, 128);              // "01" .. "45"
    if (id < FIRST_MAP) return background_picture(id, 128);       // "m01" .. "m30"
    // Maps are renumbered from 0: id 80 gives map_picture(7, 256).
    if (id < FIRST_NAMED) return map_picture(id - FIRST_MAP, 256);  // "t01" .. "t33"
    switch (id) {
        // Ids 105..108 become ball index 0..3, the range of balls_picture's four colour sets.
        case 105: case 106: case 107: case 108: return balls_picture(id - 105);
        case 109: return plain_picture(128, 128, rgb(0, 0, 0));   // black
        case 110: return credit_picture(3, 0);
        case 111: return credit_picture(3, 1);
        case 112: return credit_picture(3, 2);
        case 113: return credit_picture(3, 3);
        case 114: return credit_picture(0, 0);
        case 115: return credit_picture(0, 1);
        case 116: return credit_picture(0, 2);
        case 117: return credit_picture(0, 3);
        case 118: return credit_picture(2, 0);
        case 119: return credit_picture(2, 1);
        case 120: return credit_picture(2, 2);
        case 121: return credit_picture(2, 3);
        case 122: return credit_picture(1, 0);
        case 123: return credit_picture(1, 1);
        case 124: return credit_picture(1, 2);
        case 125: return end_scroller(false);
        case 126: return end_scroller(true);
        case 127: return strip_picture();
        case 128: case 129: case 130: case 131: return intro_picture(id - 128);
        case 132: return snow_picture();                          // schnee
        case 133: case 134: case 135: return words_scroller(id - 133);  // gay, gayb, gayb2
        case 136: return good_card(false);
        case 137: return good_card(true);
        case 138: return rules_scroller(false);
        case 139: return rules_scroller(true);
        case 140: return stripes_picture(false);                  // usa
        case 141: return stripes_picture(true);
        case 142: return word_cloud(false);                       // words
        case 143: return word_cloud(true);
        // Indices 200..202 are far from 0..72, so their seeds differ from every tiled background;
        // by background_picture's family formula they give scales, bricks and wood.
        case 144: case 145: case 146: return background_picture(200 + id - 144, 256);  // mwrap
        // Map indices 40..42 are past map_family's 32-entry table, so they take cells, diamonds
        // and plasma from its extra list.
        case 147: case 148: case 149: return map_picture(40 + id - 147, 256);         // twrap
        case 150: return flare_picture();
        case 151: return know_scroller(false);
        case 152: return know_scroller(true);
        case 153: return palette_picture(0, false);               // pal
        case 154: return plain_picture(160, 128, rgb(1, 1, 1));   // white
        case 155: return palette_picture(1, false);               // pal2
        case 156: return plain_picture(160, 128, rgb(0, 0, 0));   // black2
        case 157: return diagonal_scroller(false);                // goodw
        case 158: return diagonal_scroller(true);
        // Both runs map onto palette_picture indices 2..5; ids 163..166 keep the same shapes and
        // change only the colours.
        case 159: case 160: case 161: case 162: return palette_picture(id - 157, false);  // pal3 .. pal6
        case 163: case 164: case 165: case 166: return palette_picture(id - 161, true);   // pal3b .. pal6b
        case 167: return fire_picture();                          // palbig
        // Every id above 167 lands here, not only 168.
        default: return closing_picture();                        // 168, dead3
    }
}

// This must list exactly the ids whose cases above go to text recipes (credits, intro, end, strip,
// words, cards, rules, word cloud, know, diagonal, closing); an id left out here would set text
// outside the one-thread rule.
bool picture_uses_fonts(int id) {
    return (id >= 110 && id <= 131) || (id >= 133 && id <= 139) || id == 142 || id == 143 || id == 151 ||
           id == 152 || id == 157 || id == 158 || id == 168;
}
