// vireo-data check and vireo-data list: what a data file holds, and whether
// it is sound.
#include <cstdio>
#include <memory>

#include "builder.h"
#include "checker.h"
#include "command_line.h"
#include "content_folder.h"
#include "data_items.h"
#include "exporter.h"
#include "script_actions.h"
#include "tables/script_language.h"

namespace {

const char kCheckUsage[] =
    "usage: vireo-data check FILE [--sources CONTENT-DIR] [--legibility] [--strict]\n"
    "\n"
    "Checks a data file against the compiled-in directory and reports every\n"
    "problem: items that do not decode to exactly their size, scripts that are\n"
    "not a run of well-formed actions or whose page distances miss the page\n"
    "markers, pictures or screens named that do not exist, pictures shown where\n"
    "they do not fit the screen (by the menu, help, speed and hint screens and by\n"
    "the scripts), pages that need more of the bitmap pool than it has.\n"
    "\n"
    "  --sources DIR   the content folder the file was built from: problems name\n"
    "                  its files and lines (an item its source does not make is\n"
    "                  named by number), and the legibility rules look at the\n"
    "                  drawings' text too\n"
    "  --legibility    also the legibility rules, as notes: text that merges with\n"
    "                  the reverse-video cells beside, above or below it, labels\n"
    "                  and key caps closer than 2 pixels to the screen's edge or to\n"
    "                  each other, text of a drawing as close to the screen's edge\n"
    "                  or to its other text (see docs/data-toolkit.md)\n"
    "  --strict        the legibility rules, their findings counted as problems\n"
    "\n"
    "Exit code 0 when there is no problem, 1 otherwise.\n";

const char kListUsage[] =
    "usage: vireo-data list FILE [--names CONTENT-DIR]\n"
    "\n"
    "Lists every item of a data file: where it lies, how long it is, what it\n"
    "holds (a picture's size, a script's pages and actions), and which items are\n"
    "the blank fillers of a build. --names takes the pictures' and screens' names\n"
    "from a content folder's file names.\n"
    "\n"
    "A damaged file (of another size than the directory's, or with items that do\n"
    "not read) is listed as far as it reads, and then said to be damaged: exit\n"
    "code 1 ('vireo-data check' tells every problem). Otherwise 0.\n";

// The raw bytes last only for this call; the caller keeps the decoded items. On false the callers
// just return EXIT_PROBLEMS, without a message of their own.
bool read_items(const std::string& path, DataItems& items) {
    std::vector<uint8_t> file;
    return load_data_file(path, file, items);
}

// What the script holds; damaged is set when it is not a whole run of actions.
std::string script_summary(const std::vector<uint8_t>& s, int n, bool& damaged) {
    // Set first, so that the early returns for a cut or undecodable script leave it true; only the
    // two whole outcomes, filler and a full walk, clear it.
    damaged = true;
    if (s.size() != script_sizes[n]) return "cut short by the file's end";
    // Must come before the walk, which would otherwise describe a build's filler as an ordinary
    // script of many padding actions.
    if (is_padding_script(s, n)) return damaged = false, "padding only (filler)";
    int pages = 0, actions = 0, padding = 0;
    size_t pos = 0, padding_bytes = 0;
    while (pos < s.size()) {
        Action a;
        // The counts up to the bad offset are still worth showing; behind it the start of the next
        // action is unknown.
        if (decode_action(s.data(), s.size(), pos, a) != DecodeStatus::ok)
            return strf("%d pages, %d actions, then no action at offset %zu", pages, actions, pos);
        actions++;
        if (a.info->effect.marks_page) pages++;
        if (is_padding_action(a)) padding++, padding_bytes += a.length;
        pos += a.length;
    }
    damaged = false;
    // Each action takes up to one timer tick (18.2 a second).
    return strf("%d page%s, %d actions, %d of them padding (%zu bytes, up to %.1f s)", pages, pages == 1 ? "" : "s",
                actions, padding, padding_bytes, padding * 65536.0 / 1193182.0);
}

}  // namespace

// Reads the sources first, if asked to, then the data file, matches the two, and checks. Problems
// end in EXIT_PROBLEMS, whether they lie in the sources, in reading the file or in its items.
int run_check(int argc, char** argv) {
    CommandLine cl;
    std::string err;
    // A missing file name is an error only without the help option. In that case err is empty and
    // the message asks for the file instead.
    if (!parse_command_line(argc, argv, 2, {"--sources"}, {"--legibility", "--strict"}, 1, cl, err) ||
        (!cl.help && cl.operands.empty())) {
        std::fprintf(stderr, "vireo-data check: %s\n\n%s", err.empty() ? "which file?" : err.c_str(), kCheckUsage);
        return EXIT_USAGE;
    }
    if (cl.help) return std::fputs(kCheckUsage, stdout), 0;
    const Legibility legibility = cl.has("--strict")        ? Legibility::errors
                                  : cl.has("--legibility") ? Legibility::notes
                                                           : Legibility::off;
    Diagnostics d;
    // Stays null without --sources, which is what hands check_data_items a null pointer below.
    // ContentSources cannot be copied, and its where.assembled points into itself, so it must live
    // until the check is done.
    std::unique_ptr<ContentSources> sources;
    if (cl.has("--sources")) {
        sources = std::make_unique<ContentSources>();
        // Sources with problems end the run before the data file is opened, as findings could not
        // be traced to them reliably.
        if (!read_content_sources(cl.get("--sources", ""), *sources, d)) {
            d.print();
            std::fprintf(stderr, "vireo-data check: the sources in %s have problems\n", cl.get("--sources", "").c_str());
            return EXIT_PROBLEMS;
        }
    }
    DataItems items;
    if (!read_items(cl.operands[0], items)) return EXIT_PROBLEMS;
    // Must come before the check: it drops the places of items that their sources do not make, so
    // that no finding names a file or line the item did not come from.
    if (sources) match_sources(items, *sources, d);
    check_data_items(items, d, sources ? &sources->where : nullptr, legibility);
    d.print();
    // Legibility findings given as notes were printed above but are not among d.errors, so they do
    // not change the exit code; with --strict they do.
    if (!d.ok()) {
        std::fprintf(stderr, "%s: %zu problem%s\n", cl.operands[0].c_str(), d.errors.size(), d.errors.size() == 1 ? "" : "s");
        return EXIT_PROBLEMS;
    }
    std::printf("%s: no problems\n", cl.operands[0].c_str());
    return 0;
}

// Prints the three tables to standard output as far as the items read, counting the damaged ones
// on the way, and names the damage on standard error at the end. It looks only at the size and at
// whether items decode; page distances, fit and pool use are left to run_check.
int run_list(int argc, char** argv) {
    CommandLine cl;
    std::string err;
    if (!parse_command_line(argc, argv, 2, {"--names"}, {}, 1, cl, err) || (!cl.help && cl.operands.empty())) {
        std::fprintf(stderr, "vireo-data list: %s\n\n%s", err.empty() ? "which file?" : err.c_str(), kListUsage);
        return EXIT_USAGE;
    }
    if (cl.help) return std::fputs(kListUsage, stdout), 0;
    // Without --names the names stay empty, and the tables leave that column out.
    ContentFolder cf;
    Diagnostics d;
    if (cl.has("--names") && !scan_content(cl.get("--names", ""), cf, d)) return d.print(), EXIT_PROBLEMS;
    DataItems items;
    if (!read_items(cl.operands[0], items)) return EXIT_PROBLEMS;
    const std::string& path = cl.operands[0];
    std::printf("%s: %zu bytes\n\npictures\n  num  offset  length  contents\n", path.c_str(), items.file_size);
    // The order must match kinds below, which is indexed by the same number.
    int damaged[3] = {};  // pictures, text screens, scripts
    for (int n = 0; n < PICTURE_COUNT; n++) {
        const PictureItem& p = items.pictures[n];
        damaged[0] += !p.ok;
        // The size is read only from a picture that decoded; a damaged one shows its problem in
        // place of the contents.
        std::string what = !p.ok ? "damaged: " + p.problem
                         : strf("%d by %d%s", p.picture.width, p.picture.height,
                                is_filler_picture(p.picture, n) ? " (filler)" : "");
        const std::string& name = cf.names.picture_name[n];
        // Offset and length come from the directory and not from the file, so they are right for
        // damaged items too.
        std::printf("  %3d  %6u  %6u  %s%s%s\n", n, picture_item_offset(n), picture_item_length(n), what.c_str(),
                    name.empty() ? "" : "  ", name.c_str());
    }
    std::printf("\ntext screens\n  num  offset  length  contents\n");
    for (int n = 0; n < SCREEN_COUNT; n++) {
        const ScreenItem& s = items.screens[n];
        damaged[1] += !s.ok;
        std::string what = !s.ok ? "damaged: " + s.problem : is_blank_screen(s.screen) ? "blank (filler)" : "text";
        const std::string& name = cf.names.screen_name[n];
        std::printf("  %3d  %6u  %6u  %s%s%s\n", n, screen_item_offset(n), screen_item_length(n), what.c_str(),
                    name.empty() ? "" : "  ", name.c_str());
    }
    std::printf("\nscripts\n  num  offset  length  contents\n");
    for (int n = 0; n < SCRIPT_COUNT; n++) {
        // A script has no ok flag of its own; script_summary decides by walking it whether it
        // counts as damaged.
        bool script_damaged = false;
        const std::string what = script_summary(items.scripts[n], n, script_damaged);
        damaged[2] += script_damaged;
        std::printf("  %3d  %6u  %6u  %s  %s\n", n, script_item_offset(n), script_sizes[n], what.c_str(),
                    script_names[n]);
    }
    // A file that check refuses for its size or for an item that does not
    // read is damaged, and the list says so in its exit code too.
    std::string damage;
    // Any other size counts, shorter or longer, even when the items themselves read.
    if (items.file_size != DATA_FILE_LENGTH)
        damage = strf("%zu bytes where the directory's items take %u", items.file_size, DATA_FILE_LENGTH);
    const char* kinds[3][2] = {{"picture", "pictures"}, {"text screen", "text screens"}, {"script", "scripts"}};
    for (int k = 0; k < 3; k++)
        if (damaged[k])
            damage += strf("%s%d %s", damage.empty() ? "" : ", ", damaged[k], kinds[k][damaged[k] != 1]);
    if (damage.empty()) return 0;
    std::fprintf(stderr, "error: %s: the file is damaged (%s); 'vireo-data check %s' tells every problem\n",
                 path.c_str(), damage.c_str(), path.c_str());
    return EXIT_PROBLEMS;
}
