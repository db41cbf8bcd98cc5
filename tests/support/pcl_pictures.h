// The pictures and captions of a print file, read back the simple way: each
// picture is the 128 rows of 30 bytes after "\e*r1A"; its caption is the last
// section label with a three-digit number written before it.
#pragma once

#include <string>
#include <vector>

struct PrintedPicture {
    std::string caption;  // such as "Intro 000"
    std::string rows;     // 3840 bytes for a whole picture
};

inline std::vector<PrintedPicture> printed_pictures(const std::string& pcl) {
    static const char* const labels[9] = {"Intro", "Sheet", "Link",    "Plan",  "Cards",
                                          "Note",  "Drive", "Numbers", "Config"};
    std::vector<PrintedPicture> pictures;
    for (size_t at = pcl.find("\x1b*r1A"); at != std::string::npos;
         at = pcl.find("\x1b*r1A", at + 1)) {
        PrintedPicture pic;
        size_t best = std::string::npos;
        for (const char* label : labels) {
            size_t c = pcl.rfind(std::string(label) + " ", at);
            if (c != std::string::npos && (best == std::string::npos || c > best)) {
                best = c;
                pic.caption = std::string(label) + " " + pcl.substr(c + std::string(label).size() + 1, 3);
            }
        }
        size_t p = at + 5;
        for (int r = 0; r < 128 && pcl.compare(p, 6, "\x1b*b30W") == 0; ++r, p += 36)
            pic.rows += pcl.substr(p + 6, 30);
        pictures.push_back(pic);
    }
    return pictures;
}

// The rows of a printed picture that are dark all across.
inline std::vector<int> printed_full_rows(const PrintedPicture& p) {
    std::vector<int> rows;
    for (int r = 0; r < 128 && p.rows.size() == 3840; ++r)
        if (p.rows.compare(30 * r, 30, std::string(30, '\xFF')) == 0) rows.push_back(r);
    return rows;
}
