// The browser host: the stand-in PC's monitor, keyboard and mouse in a web
// page. Its adapter is a VGA (modes 0x13, 4, 7 and 3, powering on in 3).
//
// The page queues the events of its canvas (keys with their names and
// modifiers, the pointer in picture pixels with its buttons, the loss of
// focus); the host takes them whenever the program looks for input. A
// waiting program gives the browser back its thread until the page has an
// event (an Asyncify sleep, so an idle page runs no code); a program that
// polls over and over lets the browser run between its polls. The screen goes
// to the canvas when it changed, and when a file in the editor's folder has
// been written (the snapshot saved again, or a new file) the page is told,
// to offer it as a download under its own name.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>

#include "hosts/screen_watch.h"
#include "pc/host.h"
#include "pc/pc.h"
#include "pc/screen_picture.h"

class WebHost : public Host {
public:
    // `folder` is where the page put the snapshot, in its file system.
    WebHost(Pc& pc, std::string folder);

    AdapterKind adapter_kind() const override { return AdapterKind::VGA; }
    bool provides_mouse() const override { return true; }
    bool provides_idle() const override { return true; }
    bool interactive() const override { return true; }
    void await_input(bool block) override;
    void title_changed(const char* title) override;
    void pointer_visibility_changed(bool visible) override;

private:
    Pc& pc_;
    // What identifies one version of a file: a save writes a
    // new file and renames it over the old one.
    struct FileStamp {
        ino_t inode = 0;
        off_t size = 0;
        time_t modified = 0;
        long modified_ns = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // Tells the page of every file in the folder that is new or has changed
    // since the last look.
    void look_for_written_files();

    // Takes every event the page has queued; true when one became input.
    bool take_events();
    bool take_key(const char* key, const char* code, uint32_t modifiers);
    void take_pointer(int x, int y, uint16_t buttons);
    void bring_up_to_date();

    std::string folder_;
    std::map<std::string, FileStamp> files_;
    bool looked_ = false;  // files_ holds what the folder had at the start
    ScreenWatch watch_;
    ScreenPicture picture_{};
    uint16_t buttons_ = 0;         // as the page last reported them
    bool polled_in_vain_ = false;  // the last call was a poll that found nothing
};
