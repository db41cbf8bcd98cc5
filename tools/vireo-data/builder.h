// Building a data file from a content folder (content_folder.h): pictures,
// text screens and scripts are read from their sources, every item is fitted
// to its directory entry exactly, and the whole file is checked (checker.h)
// before it is handed out. Items without a source get the data writer's
// fillers: small blank pictures, blank screens, scripts of padding only.
// The same sources always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assembler.h"
#include "checker.h"
#include "data/data_writer.h"
#include "diagnostics.h"

// Everything read from a content folder: the items and where each came from.
// Not to be copied: where.assembled points into assembled.
struct ContentSources {
    DataContents contents;
    CheckSources where;
    AssembledScript assembled[SCRIPT_COUNT];

    ContentSources() = default;
    ContentSources(const ContentSources&) = delete;
    ContentSources& operator=(const ContentSources&) = delete;
};

// Reads every source of the folder; false when one has a problem (each is in d).
bool read_content_sources(const std::string& content_dir, ContentSources& s, Diagnostics& d);

// Keeps the places of the sources that the file's items were built from: an
// item that is not what its source makes is named by number, with a note.
void match_sources(const DataItems& items, ContentSources& s, Diagnostics& d);

// With checked false the finished file is not checked (for rebuilding files
// that were taken apart, problems and all). The check's legibility rules
// are left out, or their findings are notes or errors.
bool build_data(const std::string& content_dir, std::vector<uint8_t>& file, Diagnostics& d,
                bool checked = true, Legibility legibility = Legibility::off);

// The calls that make a written file last; the tests put their own in to
// see the order of the steps and to make one fail.
struct FileCalls {
    int (*sync)(int fd);
    int (*rename)(const char* from, const char* to);
};
extern const FileCalls kSystemFileCalls;

// Writes bytes to path through a temporary file in the same folder that is
// synced, then renamed over path only when complete, then the folder synced,
// so that neither a failed write nor a power loss ever leaves a half-written
// file under the name. A folder, a pipe or a device at path is refused.
bool write_file_replacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& err,
                          const FileCalls& calls = kSystemFileCalls);
