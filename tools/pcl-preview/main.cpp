// pcl-preview: shows what the laser printer would make of a print file, as one
// PNG per page and one PDF of all pages.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "input_file.h"
#include "pcl_parse.h"
#include "pcl_render.h"

// Turns one print file into PNG pages, a PDF or both. main reads the command line, settles the
// output names, loads the file, looks for folders in the way and parses all the bytes into a
// PclDocument before anything is rendered. The PDF and the PNG pages are then made from that one
// document, side by side where a thread can be started, and their results are reported only after
// both are done.
static const char USAGE[] =
    "Usage: pcl-preview [--png-prefix P] [--pdf F] FILE.pcl\n"
    "\n"
    "Reads a print file of the demonstration and renders its pages as a laser\n"
    "printer prints them: letter paper at 300 dots per inch, the pictures at\n"
    "75 dots per inch, the frames' rules, the captions and the date.\n"
    "\n"
    "  --png-prefix P  write each page to P-N.png (N from 1), 2550 by 3300 pixels,\n"
    "                  black and white\n"
    "  --pdf F         write all pages to the PDF file F\n"
    "  --help          show this text\n"
    "\n"
    "Without either option both are written beside the input: FILE-N.png and\n"
    "FILE.pdf. Any byte or command the demonstration does not write is refused\n"
    "with its byte offset, and nothing is rendered; the exit code is then 1\n"
    "(2 for a wrong command line).\n";

// A print run of every section writes about a megabyte.
static constexpr size_t MAX_PRINT_FILE_BYTES = size_t{512} << 20;

static int usage_error(const char* what) {
    fprintf(stderr, "pcl-preview: %s\nTry 'pcl-preview --help'.\n", what);
    return 2;
}

// The lines that went to standard output, all of them, or the exit code 1.
static int finish(int code) {
    std::string err;
    // The caller's code stands only if the text printed so far really got out; otherwise 1
    // replaces it.
    if (standard_output_written(err)) return code;
    fprintf(stderr, "pcl-preview: %s\n", err.c_str());
    return 1;
}

int main(int argc, char** argv) {
    fail_writes_at_the_file_size_limit();
    std::string png_prefix, pdf_path, input;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            fputs(USAGE, stdout);
            return 0;
        }
        if (strcmp(a, "--png-prefix") == 0 || strcmp(a, "--pdf") == 0) {
            if (i + 1 >= argc) return usage_error((std::string(a) + " needs a value").c_str());
            (strcmp(a, "--pdf") == 0 ? pdf_path : png_prefix) = argv[++i];
        } else if (a[0] == '-' && a[1] != 0) {
            // A lone "-" does not come here: it is taken as the name of the print file.
            return usage_error((std::string("unknown option ") + a).c_str());
        } else if (!input.empty()) {
            return usage_error("only one print file at a time");
        } else {
            input = a;
        }
    }
    if (input.empty()) return usage_error("no print file given");
    // Names are derived only when neither option was given, so --pdf alone writes no PNG files.
    if (png_prefix.empty() && pdf_path.empty()) {
        std::string stem = input;
        const size_t dot = stem.rfind('.');
        const size_t slash = stem.rfind('/');
        // The dot must come after the last slash, or it belongs to a folder: "out.d/run.pcl"
        // becomes "out.d/run", while "out.d/run" stays whole.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.erase(dot);
        png_prefix = stem;
        pdf_path = stem + ".pdf";
    }

    InputFile file;
    switch (read_input_file(input, MAX_PRINT_FILE_BYTES, true, file)) {
    case InputStatus::ok: break;
    case InputStatus::refused:
        fprintf(stderr, "pcl-preview: %s\n", file.error.c_str());
        return 1;
    case InputStatus::too_large:
        fprintf(stderr, "pcl-preview: %s: more than %zu bytes, far more than any print run writes\n", input.c_str(),
                MAX_PRINT_FILE_BYTES);
        return 1;
    }
    const std::vector<uint8_t>& bytes = file.bytes;
    // A folder where a page or the PDF would go is said before any rendering.
    for (const std::string& path : {png_prefix.empty() ? std::string() : png_prefix + "-1.png", pdf_path}) {
        std::error_code ec;
        if (!path.empty() && std::filesystem::is_directory(path, ec)) {
            fprintf(stderr, "pcl-preview: %s: cannot be written: it is a folder, not a file\n", path.c_str());
            return 1;
        }
    }

    PclDocument doc;
    PclError perr;
    if (!parse_pcl(bytes.data(), bytes.size(), doc, perr)) {
        fprintf(stderr, "pcl-preview: %s: byte %zu: %s\n", input.c_str(), perr.offset,
                perr.message.c_str());
        return 1;
    }

    size_t pictures = 0;
    for (const PclPage& p : doc.pages) pictures += p.rasters.size();
    printf("%s: %zu page%s, %zu picture%s\n", input.c_str(), doc.pages.size(),
           doc.pages.size() == 1 ? "" : "s", pictures, pictures == 1 ? "" : "s");
    // Leaves before back() below, which must not be called on an empty vector, and before any
    // output file is made.
    if (doc.pages.empty()) return finish(0);  // a declined print run leaves an empty file
    if (!doc.pages.back().ended_by_reset)
        printf("The last page has no reset after it: the printer ejects it when the job ends.\n");

    // The PDF is written meanwhile, by a thread of its own, as it needs no page
    // of the PNG files and they need none of it.
    std::string pdf_err;
    bool pdf_ok = true;
    // Captures by reference, so doc and pdf_path must stay alive and unchanged until the PDF is
    // written.
    auto write_the_pdf = [&] { pdf_ok = write_pdf(doc, pdf_path, pdf_err); };
    std::thread pdf;
    if (!pdf_path.empty()) {
        try {
            pdf = std::thread(write_the_pdf);
        } catch (const std::system_error&) {
            // If no thread can be started, the PDF is written here and the PNG pages follow it;
            // pdf then stays unjoinable.
            write_the_pdf();
        }
    }
    std::vector<std::string> png_paths, png_errors;
    if (!png_prefix.empty()) {
        for (size_t i = 0; i < doc.pages.size(); i++)
            png_paths.push_back(png_prefix + "-" + std::to_string(i + 1) + ".png");
        // Entry i of the errors belongs to entry i of the paths, and an empty string means that no
        // error was reported for that page.
        png_errors = write_pages_png(doc, png_paths);
    }
    // Has to come before every return below, because destroying a thread that is still joinable
    // ends the program through std::terminate. Only after it may pdf_ok and pdf_err be read, as
    // the thread writes both.
    if (pdf.joinable()) pdf.join();

    // The first failed page ends the report: if page 2 of 3 fails, page 1 is listed as written,
    // and neither page 3 nor the PDF is mentioned.
    for (size_t i = 0; i < png_paths.size(); i++) {
        if (!png_errors[i].empty()) {
            fprintf(stderr, "pcl-preview: %s\n", png_errors[i].c_str());
            return 1;
        }
        printf("wrote %s\n", png_paths[i].c_str());
    }
    if (!pdf_path.empty()) {
        if (!pdf_ok) {
            fprintf(stderr, "pcl-preview: %s\n", pdf_err.c_str());
            return 1;
        }
        printf("wrote %s\n", pdf_path.c_str());
    }
    return finish(0);
}
