// The picture recipes of the pack: one per file picture id (0..168).
#pragma once

#include "common.h"

IndexedPicture make_picture(int id);
// Whether the recipe sets text (FreeType is used from one thread only).
bool picture_uses_fonts(int id);

// Families of recipes, in pictures_procedural.cpp and pictures_text.cpp.
IndexedPicture background_picture(int index, int size);  // seamless pattern, rich palette
IndexedPicture map_picture(int index, int size);         // seamless pattern, black-based palette
IndexedPicture balls_picture(int index);
IndexedPicture palette_picture(int index, bool second_look);
IndexedPicture fire_picture();
IndexedPicture flare_picture();
IndexedPicture snow_picture();
IndexedPicture stripes_picture(bool second_look);
IndexedPicture plain_picture(int width, int height, Colour colour);

IndexedPicture intro_picture(int index);           // 5, 3, 1 and the title card
IndexedPicture credit_picture(int role, int look);  // role 0..3, look 0..3
IndexedPicture end_scroller(bool second_look);
IndexedPicture strip_picture();                    // dead2
IndexedPicture closing_picture();                  // dead3
IndexedPicture words_scroller(int look);           // gay, gayb, gayb2
IndexedPicture rules_scroller(bool second_look);   // rulez, rulezb
IndexedPicture know_scroller(bool second_look);    // know180, know180b
IndexedPicture diagonal_scroller(bool second_look);  // goodw, goodwb
IndexedPicture good_card(bool second_look);
IndexedPicture word_cloud(bool second_look);
