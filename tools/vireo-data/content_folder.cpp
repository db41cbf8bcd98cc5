/*
 * Finds the sources of a content folder and turns their file names into numbers and names.
 * scan_content checks the root, then runs scan_kind once for each of the three kinds; that lists
 * one folder, takes each file name apart with split_name and keeps the sources that pass. Problems
 * go to the shared Diagnostics and the scan goes on, so one run reports many of them.
 */
#include "content_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "data/directory.h"
#include "picture_files.h"
#include "source_lines.h"

namespace fs = std::filesystem;

namespace {

// One of the three source folders: what is the word used in messages, count the number of slots,
// so valid numbers run from 0 to count - 1.
struct Kind {
    const char* folder;
    const char* what;
    int count;
    std::vector<std::string> endings;
};

// "012-sheet-intro.png" -> 12 and "sheet-intro"; false when the name does not
// have that shape.
bool split_name(const std::string& file, const std::vector<std::string>& endings, int& number,
                std::string& name) {
    std::string stem;
    for (const std::string& e : endings)
        if (file.size() > e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0)
            stem = file.substr(0, file.size() - e.size());
    // Still empty when no ending matched, or when the file name is nothing but an ending.
    if (stem.empty()) return false;
    size_t digits = 0;
    while (digits < stem.size() && std::isdigit(static_cast<unsigned char>(stem[digits]))) digits++;
    // The limit of three digits also keeps std::stoi below far from overflow.
    if (digits == 0 || digits > 3) return false;
    number = std::stoi(stem.substr(0, digits));
    if (digits == stem.size()) return name.clear(), true;
    if (stem[digits] != '-') return false;
    name = stem.substr(digits + 1);
    return is_name(name);
}

// Appends one folder's sources to out and their names to by_name. A folder that does not exist is
// no error, since a content folder may lack some kinds. number_to_name may be null, for a kind
// whose names are not looked up by number.
void scan_kind(const fs::path& root, const Kind& k, std::vector<SourceFile>& out,
               std::map<std::string, int>& by_name, std::string* number_to_name, Diagnostics& d) {
    const fs::path dir = root / k.folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<std::string> files;
    std::set<std::string> folders;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        std::string f = e.path().filename().string();
        if (f.empty() || f[0] == '.' || f.back() == '~') continue;
        files.push_back(f);
        std::error_code is_ec;
        if (e.is_directory(is_ec)) folders.insert(f);
    }
    if (ec) return d.error(dir.string(), "cannot be read: " + ec.message());
    std::sort(files.begin(), files.end());  // the same order on every machine
    std::string endings;
    for (const std::string& e : k.endings) endings += (endings.empty() ? "" : ", ") + e;
    std::map<int, std::string> by_number;
    for (const std::string& f : files) {
        const std::string path = (dir / f).string();
        SourceFile s;
        // A folder whose name has the shape of a source passes this test and is handled below like
        // a file.
        if (folders.count(f) && !split_name(f, k.endings, s.number, s.name)) {
            d.error(path, strf("a folder: %s/ holds %s sources only (other files go in parts/)", k.folder, k.what));
            continue;
        }
        if (!split_name(f, k.endings, s.number, s.name)) {
            d.error(path, strf("not a %s source: name it NNN-name with one of %s (name: a letter, then letters, digits, '-', '_')",
                               k.what, endings.c_str()));
            continue;
        }
        if (s.number >= k.count) {
            d.error(path, strf("%s %d: the directory has %ss 0 to %d", k.what, s.number, k.what, k.count - 1));
            continue;
        }
        s.path = path;
        // Sorting makes "first" definite: of "012.png" and "12.png", both picture 12, the one
        // beginning with '0' is kept.
        if (by_number.count(s.number)) {
            d.error(path, strf("%s %d has a second source; the first is %s", k.what, s.number, by_number[s.number].c_str()));
            continue;
        }
        // The number is taken before the name is checked, so a source refused for its name still
        // holds its slot.
        by_number[s.number] = path;
        if (!s.name.empty()) {
            auto [it, fresh] = by_name.emplace(s.name, s.number);
            if (!fresh) {
                d.error(path, strf("the name '%s' is %s %d's already", s.name.c_str(), k.what, it->second));
                continue;
            }
            if (number_to_name) number_to_name[s.number] = s.name;
        }
        out.push_back(s);
    }
    // Order by file name is not order by number: "10.png" sorts before "9.png".
    std::sort(out.begin(), out.end(), [](const SourceFile& a, const SourceFile& b) { return a.number < b.number; });
}

}  // namespace

bool scan_content(const std::string& root, ContentFolder& out, Diagnostics& d) {
    out = ContentFolder{};
    out.root = root;
    // Errors already in d are not counted against this scan.
    const size_t before = d.errors.size();
    std::error_code ec;
    const fs::file_status st = fs::status(root, ec);
    if (!fs::is_directory(st)) {
        // fs::status follows links and symlink_status does not, which tells a dangling link from a
        // missing path.
        if (!fs::exists(st)) d.error(root, fs::is_symlink(fs::symlink_status(root, ec)) ? "no such folder: the link leads nowhere" : "no such folder");
        else d.error(root, "not a folder");
        return false;
    }
    const fs::path r(root);
    if (!fs::is_directory(r / "pictures", ec) && !fs::is_directory(r / "screens", ec) &&
        !fs::is_directory(r / "scripts", ec)) {
        d.error(root, "not a content folder: it has none of pictures/, screens/ and scripts/");
        return false;
    }
    // Script names are checked for duplicates but not kept in out.names.
    std::map<std::string, int> script_names;
    scan_kind(r, {"pictures", "picture", PICTURE_COUNT, {".png", ".pbm", ".draw"}}, out.pictures, out.names.pictures,
              out.names.picture_name, d);
    scan_kind(r, {"screens", "text screen", SCREEN_COUNT, {".txt"}}, out.screens, out.names.screens,
              out.names.screen_name, d);
    scan_kind(r, {"scripts", "script", SCRIPT_COUNT, {".script"}}, out.scripts, script_names, nullptr, d);
    return d.errors.size() == before;
}
