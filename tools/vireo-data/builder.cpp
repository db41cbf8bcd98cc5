#include "builder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assembler.h"
#include "checker.h"
#include "content_folder.h"
#include "data/data_writer.h"
#include "data/directory.h"
#include "data_items.h"
#include "input_file.h"
#include "picture_files.h"
#include "source_lines.h"
#include "text_source.h"

namespace {

bool is_drawing(const std::string& path) { return path.size() > 5 && path.compare(path.size() - 5, 5, ".draw") == 0; }

void read_sources(const ContentFolder& cf, ContentSources& s, Diagnostics& d) {
    for (const SourceFile& f : cf.pictures) {
        Picture p;
        s.where.picture[f.number] = f.path;
        s.where.drawing[f.number] = is_drawing(f.path);
        if (load_picture_file(f.path, p, d, 0, &s.where.drawing_text[f.number]))
            s.contents.pictures[f.number] = to_data_picture(p);
    }
    for (const SourceFile& f : cf.screens) {
        std::vector<std::string> lines;
        std::string err;
        DataScreen screen;
        s.where.screen[f.number] = f.path;
        if (!read_text_lines(f.path, lines, err)) {
            d.error("", err);
        } else if (parse_text_screen(lines, f.path, screen, d)) {
            s.contents.screens[f.number] = screen;
            s.where.screen_grid_line[f.number] = text_screen_grid_line(lines);
        }
    }
    bool have[SCRIPT_COUNT] = {};
    for (const SourceFile& f : cf.scripts) {
        std::vector<std::string> lines;
        std::string err;
        have[f.number] = true;
        s.where.script[f.number] = f.path;
        if (!read_text_lines(f.path, lines, err)) d.error("", err);
        else if (assemble_script(lines, f.path, script_sizes[f.number], cf.names, s.assembled[f.number], d)) {
            s.contents.scripts[f.number] = s.assembled[f.number].bytes;
            s.where.assembled[f.number] = &s.assembled[f.number];
        }
    }
    for (int n = 0; n < SCRIPT_COUNT; n++)
        if (!have[n])
            d.note(cf.root, strf("script %d has no source (scripts/%s): its section is padding only", n,
                                 script_file_name(n).c_str()));
}

// Says which source does not fit its entry, and by how much.
void explain_misfits(const ContentSources& s, Diagnostics& d) {
    std::vector<uint8_t> item;
    std::string err;
    for (int n = 0; n < PICTURE_COUNT; n++)
        if (s.contents.pictures[n] && !encode_picture_item(*s.contents.pictures[n], picture_item_length(n), item, err))
            d.error(s.where.picture[n], strf("picture %d does not fit its %u-byte entry: %s", n, picture_item_length(n), err.c_str()));
    for (int n = 0; n < SCREEN_COUNT; n++)
        if (s.contents.screens[n] && !encode_screen_item(*s.contents.screens[n], screen_item_length(n), item, err))
            d.error(s.where.screen[n], strf("text screen %d does not fit its %u-byte entry: %s", n, screen_item_length(n), err.c_str()));
}

}  // namespace

bool read_content_sources(const std::string& content_dir, ContentSources& s, Diagnostics& d) {
    ContentFolder cf;
    if (!scan_content(content_dir, cf, d)) return false;
    const size_t before = d.errors.size();
    read_sources(cf, s, d);
    return d.errors.size() == before;
}

bool build_data(const std::string& content_dir, std::vector<uint8_t>& file, Diagnostics& d,
                bool checked, Legibility legibility) {
    auto owned = std::make_unique<ContentSources>();
    ContentSources& s = *owned;
    if (!read_content_sources(content_dir, s, d)) {
        // Every problem at once: the pictures and screens that were read are
        // measured against their entries even when another source failed.
        explain_misfits(s, d);
        return false;
    }
    std::string err;
    if (!build_data_file(s.contents, file, err)) {
        const size_t before = d.errors.size();
        explain_misfits(s, d);
        if (d.errors.size() == before) d.error(content_dir, err);
        return false;
    }
    if (!checked) return true;
    DataItems items;
    read_data_items(file, items);
    check_data_items(items, d, &s.where, legibility);
    return d.ok();
}

namespace {

bool same_picture(const DataPicture& a, const PictureItem& b) {
    if (!b.ok || a.width != b.picture.width || a.height != b.picture.height) return false;
    return from_data_picture(a).dark == from_data_picture(b.picture).dark;
}

}  // namespace

void match_sources(const DataItems& items, ContentSources& s, Diagnostics& d) {
    auto differs = [&](std::string& path, const char* kind, int n, const char* also) {
        d.note(path, strf("the file's %s %d is not what this source makes: its findings name it by number%s", kind, n, also));
        path.clear();
    };
    for (int n = 0; n < PICTURE_COUNT; n++)
        if (s.contents.pictures[n] && !same_picture(*s.contents.pictures[n], items.pictures[n])) {
            differs(s.where.picture[n], "picture", n, s.where.drawing[n] ? ", and its drawing's text is not looked at" : "");
            s.where.drawing[n] = false;
        }
    for (int n = 0; n < SCREEN_COUNT; n++) {
        const std::optional<DataScreen>& src = s.contents.screens[n];
        const ScreenItem& it = items.screens[n];
        if (src && !(it.ok && src->chars == it.screen.chars && src->attrs == it.screen.attrs))
            differs(s.where.screen[n], "text screen", n, "");
    }
    for (int n = 0; n < SCRIPT_COUNT; n++)
        if (s.contents.scripts[n] && *s.contents.scripts[n] != items.scripts[n]) {
            differs(s.where.script[n], "script", n, "");
            s.where.assembled[n] = nullptr;
        }
}

const FileCalls kSystemFileCalls = {::fsync, ::rename};

namespace {

// The folder that holds path, for syncing the entry of a file made there.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Syncs a folder; a file system that cannot sync folders (EINVAL) has
// nothing to lose in them.
int sync_folder(const std::string& folder, const FileCalls& calls) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int problem = calls.sync(fd) != 0 && errno != EINVAL ? errno : 0;
    close(fd);
    return problem;
}

}  // namespace

bool write_file_replacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& err,
                          const FileCalls& calls) {
    // A folder, a pipe or a device is never replaced by a file.
    err = output_target_problem(path);
    if (!err.empty()) return false;
    std::string tmp = path + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        err = strf("%s: cannot be written: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    size_t done = 0;
    errno = 0;
    while (done < bytes.size()) {
        ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    int problem = done == bytes.size() ? 0 : (errno ? errno : EIO);
    // mkstemp makes the file readable by its owner only; a data file is
    // made as any other file would be.
    const mode_t mask = umask(0);
    umask(mask);
    if (!problem && fchmod(fd, 0666 & ~mask) != 0) problem = errno;
    // The bytes reach the disk before the name does: a power loss after the
    // rename finds the whole new file or the whole old one, never an empty
    // or partial file under the final name.
    if (!problem && calls.sync(fd) != 0) problem = errno;
    if (close(fd) != 0 && !problem) problem = errno;
    if (!problem && calls.rename(tmp.c_str(), path.c_str()) != 0) problem = errno;
    if (problem) {
        err = strf("%s: cannot be written: %s", path.c_str(), std::strerror(problem));
        unlink(tmp.c_str());
        return false;
    }
    // And the rename itself is made lasting by syncing the folder's entries.
    if (const int e = sync_folder(folder_of(path), calls)) {
        err = strf("%s: written, but its folder could not be synced: %s", path.c_str(), std::strerror(e));
        return false;
    }
    return true;
}
