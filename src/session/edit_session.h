// One editor at work: the PC it runs on, the snapshot image it edits and
// everything it points at and shows. Commands, screens and exchange jobs take
// the session they work in; two sessions in one process share nothing.
#pragma once
#include <cstdint>
#include <string>

#include "image/snapshot_image.h"
#include "pc/pc.h"
#include "session/editor_state.h"

struct EditSession {
    EditSession(Pc& pc_, SnapshotImage& image_) : pc(pc_), image(image_) {}
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    Pc& pc;
    SnapshotImage& image;
    EditorState state;
    ScreenState screen;
    InputState input;
    TileEditorState tile;
    TitleEditorState title;
    UndoState undo;
    // The video mode found at start, set again at exit.
    uint16_t saved_video_mode = 0;
    // The emulator command from --emulator=COMMAND; empty when not given.
    std::string emulator;
};
