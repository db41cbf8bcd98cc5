// The PCL print-out. Each picture is a caption line, a frame of four rules and
// a 75 dpi raster of the 240 by 128 screen; ten to a page in two columns of
// five, a new page at every change of section, the date at each page's foot.
#include "print/pcl_print.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "display/display.h"
#include "seam/machine.h"

static FILE* print_file = nullptr;
static int16_t last_code = 0;
static int16_t picture_count = 0;
static bool write_failed = false;

static const char* const incomplete_line = "PCL_PRINT: Write error, 47DEMO.PCL is incomplete.";

// The first failure is told at once on standard error, which leaves the
// screen on standard output alone; the line at the process end tells it again.
static void note_write_failure() {
    if (write_failed) return;
    write_failed = true;
    fprintf(stderr, "%s\n", incomplete_line);
    fflush(stderr);
}

static const char* const section_labels[9] = {"Intro", "Sheet", "Link",    "Plan",  "Cards",
                                              "Note",  "Drive", "Numbers", "Config"};

constexpr int PICTURE_ROWS = SCREEN_HEIGHT;
constexpr int PICTURE_ROW_BYTES = SCREEN_WIDTH / 8;

// Once a write has failed the file is cut short anyway; writing on would only
// leave a file with a hole in it, so nothing more is written.
static void put_bytes(const void* bytes, size_t n) {
    if (print_file == nullptr || write_failed) return;
    if (fwrite(bytes, 1, n, print_file) != n) note_write_failure();
}

static void put_text(const char* format, ...) {
    char text[64];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return;
    if (n >= static_cast<int>(sizeof text)) n = sizeof text - 1;
    put_bytes(text, static_cast<size_t>(n));
}

// The buffered bytes reach the disk here, so a full disk shows up while the
// demonstration runs and not only when the process ends.
static void flush_print_file() {
    if (print_file == nullptr || write_failed) return;
    if (fflush(print_file) != 0 || ferror(print_file)) note_write_failure();
}

// Runs at the process end, after the farewell or the fatal lines, since every
// way out of the system is exit(1).
static void report_incomplete_file() {
    if (write_failed) printf("\n%s", incomplete_line);
}

bool pcl_write_failed() { return write_failed; }

// Opened without emptying it: until the viewer says yes, a print-out already
// there stays as it is (pcl_start_print_out empties it). Opening again starts
// afresh: the file open before is closed and its failure forgotten.
static void open_print_file() {
    if (print_file != nullptr) fclose(print_file);
    print_file = nullptr;
    write_failed = false;
    // A file size limit makes a write fail, as a full disk does, instead of
    // ending the process.
    signal(SIGXFSZ, SIG_IGN);
    const int fd = open("47demo.pcl", O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    print_file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (print_file == nullptr) {
        if (fd >= 0) close(fd);
        printf("\n");
        printf("Can't open 47DEMO.PCL");
        printf("\n");
        shutdown_display();
        exit(1);
    }
    static bool report_registered = false;
    if (!report_registered) report_registered = atexit(report_incomplete_file) == 0;
    picture_count = 0;
}

void pcl_start_print_out() {
    if (print_file == nullptr || write_failed) return;
    struct stat st {};
    // Only a regular file has contents to drop; a device or a pipe takes the
    // bytes as they come.
    if (fstat(fileno(print_file), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (ftruncate(fileno(print_file), 0) != 0 || fseek(print_file, 0, SEEK_SET) != 0)
        note_write_failure();
}

void draw_frame(uint16_t x, uint16_t y) {
    // The right and bottom rules stand one dot clear of the picture while the
    // left and top rules touch it: the printed frame has always looked so.
    put_text("\x1b*p%ux%uY", x - 1u, y - 1u);
    put_text("\x1b*c%ua1B\x1b*c0P", 962u);
    put_text("\x1b*c1a%uB\x1b*c0P", 514u);
    put_text("\x1b*p%ux%uY", x + 961u, y - 1u);
    put_text("\x1b*c1a%uB\x1b*c0P", 514u);
    put_text("\x1b*p%ux%uY", x - 1u, y + 513u);
    put_text("\x1b*c%ua1B\x1b*c0P", 962u);
}

static void write_page_break() {
    int month = 0, day = 0, year = 0;
    mach_get_date(month, day, year);
    put_text("\x1b*p1800x2985Y");
    put_text("%02d/%02d/%02d", month, day, (year % 100 + 100) % 100);
    put_text("\x1b" "E" "\x1b*t75R");
}

static void append_picture(int16_t code, const Bitmap* picture) {
    const int16_t k = picture_count;
    const unsigned x = k % 10 < 5 ? 100u : 1200u;
    const unsigned y = 5u + 600u * static_cast<unsigned>(k % 5);

    if (k % 10 == 0) write_page_break();

    put_text("\x1b*p%ux%uY", x, y);
    put_text("%s", section_labels[code]);
    put_text(" %03d   ", k);
    // Held in 16 bits as it always was: right for the first 32767 seconds.
    const int16_t t = static_cast<int16_t>(mach_millis() / 1000);
    put_text("       %02d:%02d", t / 60, t % 60);

    draw_frame(static_cast<uint16_t>(x), static_cast<uint16_t>(y + 30));
    put_text("\x1b*p%ux%uY", x, y + 30);
    put_text("\x1b*r1A");
    const uint8_t* row = bitmap_data(picture);
    for (int r = 0; r < PICTURE_ROWS; r++, row += PICTURE_ROW_BYTES) {
        put_text("\x1b*b%uW", static_cast<unsigned>(PICTURE_ROW_BYTES));
        put_bytes(row, PICTURE_ROW_BYTES);
    }
    put_text("\x1b*rB");
    flush_print_file();

    picture_count = static_cast<int16_t>(k + 1);
}

void pcl_print(int16_t code, const Bitmap* picture) {
    if (code != last_code) picture_count = 0;
    last_code = code;

    if (code == PCL_OPEN) {
        open_print_file();
        return;
    }
    // Only sections 0 to 8 and whole-screen captures are ever passed; anything
    // else would index past the labels or read past the picture.
    if (code < 0 || code > 8 || picture == nullptr) return;
    if (bitmap_width(picture) != SCREEN_WIDTH || bitmap_height(picture) != PICTURE_ROWS) return;
    append_picture(code, picture);
}
