// The picture file table: 169 paths in four runs. The numbered runs skip the
// two-digit number 10.
#include "script/picture_files.h"

namespace {

// The position of each path is its picture number, the N of a script's picture line, so inserting,
// removing or reordering a path renumbers every later picture and changes which file existing
// scripts load. With 10 skipped, picture 9 is gfx/11.pcx and picture 43 is gfx/45.pcx. The runs
// hold 44, 29, 32 and 64 paths, which is 169 in all, and the next run starts right after: picture
// 44 is gfx/m01.pcx. Work pictures, numbered 184..199 in the script format, have no file and no
// entry here.
constexpr const char* PICTURE_FILES[FILE_PICTURES] = {
    // 0..43
    "gfx/01.pcx", "gfx/02.pcx", "gfx/03.pcx", "gfx/04.pcx", "gfx/05.pcx", "gfx/06.pcx",
    "gfx/07.pcx", "gfx/08.pcx", "gfx/09.pcx", "gfx/11.pcx", "gfx/12.pcx", "gfx/13.pcx",
    "gfx/14.pcx", "gfx/15.pcx", "gfx/16.pcx", "gfx/17.pcx", "gfx/18.pcx", "gfx/19.pcx",
    "gfx/20.pcx", "gfx/21.pcx", "gfx/22.pcx", "gfx/23.pcx", "gfx/24.pcx", "gfx/25.pcx",
    "gfx/26.pcx", "gfx/27.pcx", "gfx/28.pcx", "gfx/29.pcx", "gfx/30.pcx", "gfx/31.pcx",
    "gfx/32.pcx", "gfx/33.pcx", "gfx/34.pcx", "gfx/35.pcx", "gfx/36.pcx", "gfx/37.pcx",
    "gfx/38.pcx", "gfx/39.pcx", "gfx/40.pcx", "gfx/41.pcx", "gfx/42.pcx", "gfx/43.pcx",
    "gfx/44.pcx", "gfx/45.pcx",
    // 44..72
    "gfx/m01.pcx", "gfx/m02.pcx", "gfx/m03.pcx", "gfx/m04.pcx", "gfx/m05.pcx", "gfx/m06.pcx",
    "gfx/m07.pcx", "gfx/m08.pcx", "gfx/m09.pcx", "gfx/m11.pcx", "gfx/m12.pcx", "gfx/m13.pcx",
    "gfx/m14.pcx", "gfx/m15.pcx", "gfx/m16.pcx", "gfx/m17.pcx", "gfx/m18.pcx", "gfx/m19.pcx",
    "gfx/m20.pcx", "gfx/m21.pcx", "gfx/m22.pcx", "gfx/m23.pcx", "gfx/m24.pcx", "gfx/m25.pcx",
    "gfx/m26.pcx", "gfx/m27.pcx", "gfx/m28.pcx", "gfx/m29.pcx", "gfx/m30.pcx",
    // 73..104
    "gfx/t01.pcx", "gfx/t02.pcx", "gfx/t03.pcx", "gfx/t04.pcx", "gfx/t05.pcx", "gfx/t06.pcx",
    "gfx/t07.pcx", "gfx/t08.pcx", "gfx/t09.pcx", "gfx/t11.pcx", "gfx/t12.pcx", "gfx/t13.pcx",
    "gfx/t14.pcx", "gfx/t15.pcx", "gfx/t16.pcx", "gfx/t17.pcx", "gfx/t18.pcx", "gfx/t19.pcx",
    "gfx/t20.pcx", "gfx/t21.pcx", "gfx/t22.pcx", "gfx/t23.pcx", "gfx/t24.pcx", "gfx/t25.pcx",
    "gfx/t26.pcx", "gfx/t27.pcx", "gfx/t28.pcx", "gfx/t29.pcx", "gfx/t30.pcx", "gfx/t31.pcx",
    "gfx/t32.pcx", "gfx/t33.pcx",
    // 105..168
    "gfx/balls01.pcx", "gfx/balls02.pcx", "gfx/balls03.pcx", "gfx/balls04.pcx",
    "gfx/black.pcx", "gfx/cmirel.pcx", "gfx/cmirelb.pcx", "gfx/cmirelb2.pcx",
    "gfx/cmirelb3.pcx", "gfx/ck9q.pcx", "gfx/ck9qb.pcx", "gfx/ck9qb2.pcx",
    "gfx/ck9qb3.pcx", "gfx/cdova.pcx", "gfx/cdovabh.pcx", "gfx/cdovab2.pcx",
    "gfx/cdovab3.pcx", "gfx/cpelk.pcx", "gfx/cpelkb.pcx", "gfx/cpelkb2.pcx",
    "gfx/end.pcx", "gfx/endb.pcx", "gfx/dead2.pcx", "gfx/ifive.pcx",
    "gfx/ithreee.pcx", "gfx/ione.pcx", "gfx/imdiv2.pcx", "gfx/schnee.pcx",
    "gfx/gay.pcx", "gfx/gayb.pcx", "gfx/gayb2.pcx", "gfx/good.pcx",
    "gfx/goodb.pcx", "gfx/rulez.pcx", "gfx/rulezb.pcx", "gfx/usa.pcx",
    "gfx/usab.pcx", "gfx/words.pcx", "gfx/wordsb.pcx", "gfx/mwrap01.pcx",
    "gfx/mwrap02.pcx", "gfx/mwrap03.pcx", "gfx/twrap01.pcx", "gfx/twrap02.pcx",
    "gfx/twrap03.pcx", "gfx/flare.pcx", "gfx/know180.pcx", "gfx/know180b.pcx",
    "gfx/pal.pcx", "gfx/white.pcx", "gfx/pal2.pcx", "gfx/black2.pcx",
    "gfx/goodw.pcx", "gfx/goodwb.pcx", "gfx/pal3.pcx", "gfx/pal4.pcx",
    "gfx/pal5.pcx", "gfx/pal6.pcx", "gfx/pal3b.pcx", "gfx/pal4b.pcx",
    "gfx/pal5b.pcx", "gfx/pal6b.pcx", "gfx/palbig.pcx", "gfx/dead3.pcx",
};

}  // namespace

// Looks the path up directly by the picture number, with no range check, so the caller must pass a
// file picture (0..168), never a work picture. The returned pointer is a string literal with
// static storage, so it stays valid for the whole run and must not be freed.
const char* picture_file(PictureId id) { return PICTURE_FILES[id]; }
