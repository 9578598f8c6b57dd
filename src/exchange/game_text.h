// The game's editable data as UTF-8 text, for diffs, merges and scripts:
//
//   mmedit-text 1                   the format and its version, first
//   engine 16k | 48k
//   levels N                        how many levels the game plays
//   level L                         one section a level (0-based, decimal)
//     morris ROW COLUMN             sprite positions, also bell and keeper;
//                                   "word=0x...." keeps an off-map one
//     displacement dy=DY dx=DX word=0x....
//     map                           then 24 rows of 32 hex cell types
//   tile TT                         one section a cell type (hex), 8 rows
//                                   of # (ink) and . (paper)
//   title                           then 20 rows of 64 # and .
//
// A "#" starts a comment, except that a row of a tile or the title may begin
// with "#": there a comment is a "#" followed by a blank (or nothing).
// Every section must be there once. Values the snapshot already holds are
// kept as they are even where the text could not set them (a cell type the
// 16K engine does not offer, an off-map sprite), so that any snapshot makes
// the round trip unchanged.
#pragma once
#include <string>
#include <string_view>

#include "image/game_memory.h"

inline constexpr char TEXT_FORMAT_NAME[] = "mmedit-text";
inline constexpr int TEXT_FORMAT_VERSION = 1;
inline constexpr int TILE_ROWS = 8;
// The displacement's dy and dx, as the text takes them: steps beyond the
// screen are typing mistakes, so a word that means more is written as word=
// alone.
inline constexpr int TEXT_MAX_STEP = 100;

struct TextSprite {
    const char* name;
    int slot;
};
inline constexpr TextSprite TEXT_SPRITES[3] = {
    {"morris", SLOT_MORRIS}, {"bell", SLOT_BELL}, {"keeper", SLOT_KEEPER}};

// The text of the image now. It depends on the game alone, not on the
// file's name or place.
std::string export_game_text(const SnapshotImage& image);

// Reads `text`, checks all of it against the image, and only then writes
// the bytes that change. False with `error` set to one line "NAME:LINE:
// what is wrong" a fault (the first 20, then "NAME: and N more"), and the
// image untouched, when anything is amiss. `changed_bytes` counts the bytes
// written. NAME is used as given: the caller makes it printable.
bool import_game_text(SnapshotImage& image, std::string_view text, const std::string& text_name,
                      std::string& error, int* changed_bytes = nullptr);
