// The screen recorded as an animated GIF through giflib, written as the run
// goes: a frame goes to the file as soon as its end is known, so the file only
// ever lacks the frame on the screen and the trailer, which the finish adds,
// and a full disk is noticed at the frame it cut short.
#include "machine/record_gif.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/output_file.h"

namespace {

// The most bytes gathered before they go to the file, within a large frame.
constexpr size_t WRITE_CHUNK = 64 * 1024;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The smallest rectangle holding every pixel in which a and b differ; empty
// (w == 0) when they are the same.
Rect changed_rect(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                  int height) {
    Rect r;
    int top = 0, bottom = height - 1;
    auto row_same = [&](int y) {
        return std::memcmp(&a[static_cast<size_t>(y) * width], &b[static_cast<size_t>(y) * width],
                           width) == 0;
    };
    while (top < height && row_same(top)) ++top;
    if (top == height) return r;
    while (row_same(bottom)) --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* pa = &a[static_cast<size_t>(y) * width];
        const uint8_t* pb = &b[static_cast<size_t>(y) * width];
        for (int x = 0; x < left; ++x)
            if (pa[x] != pb[x]) {
                left = x;
                break;
            }
        for (int x = width - 1; x > right; --x)
            if (pa[x] != pb[x]) {
                right = x;
                break;
            }
    }
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

class GifRecording : public ScreenRecording {
public:
    GifRecording(int fd, const HostFrame& frame, int scale)
        : fd_(fd), scale_(scale), width_(frame.width), height_(frame.height),
          colours_(frame.kind == HostFrame::Kind::cga ? 4 : 2) {
        int err = 0;
        gif_ = EGifOpen(this, write_out, &err);
        if (!gif_) {
            fail(GifErrorString(err));
            return;
        }
        EGifSetGifVersion(gif_, true);
        std::vector<GifColorType> colours(colours_);
        for (int i = 0; i < colours_; ++i)
            colours[i] = {frame.palette[i][0], frame.palette[i][1], frame.palette[i][2]};
        ColorMapObject* map = GifMakeMapObject(colours_, colours.data());
        bool ok = map && EGifPutScreenDesc(gif_, width_ * scale_, height_ * scale_,
                                           colours_ == 4 ? 2 : 1, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        // Played again and again: the application block that says "loop for ever".
        static const GifByteType netscape[] = "NETSCAPE2.0";
        static const GifByteType forever[] = {1, 0, 0};
        ok = ok && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif_, 11, netscape) == GIF_OK &&
             EGifPutExtensionBlock(gif_, 3, forever) == GIF_OK &&
             EGifPutExtensionTrailer(gif_) == GIF_OK;
        if (!ok) fail_gif();
        size_t n = static_cast<size_t>(width_) * height_;
        canvas_.resize(n);
        last_.resize(n);
        open_.resize(n);
        next_.resize(n);
        line_.resize(static_cast<size_t>(width_) * scale_);
    }

    ~GifRecording() override { close_all(); }

    void show(const HostFrame& frame, uint64_t tick) override {
        if (finished_ || !error_.empty() || !fits(frame)) return;
        take(frame, next_);
        if (have_open_ && tick > open_tick_) settle();
        if (have_open_) {
            // Shown within the same tick as the one before: it takes that one's place.
            if (have_last_ && next_ == last_) have_open_ = false;
            else open_.swap(next_);
            return;
        }
        if (have_last_ && next_ == last_) return;
        open_.swap(next_);
        open_tick_ = tick;
        have_open_ = true;
    }

    void finish(const HostFrame& frame, uint64_t tick) override {
        if (finished_) return;
        finished_ = true;
        if (error_.empty()) {
            if (have_open_) settle();
            if (!have_last_ && fits(frame)) {
                take(frame, last_);
                last_tick_ = 0;
                have_last_ = true;
            }
            if (have_last_) write_frame(last_, last_tick_, std::max(tick, last_tick_));
        }
        close_all();
    }

    const std::string& error() const override { return error_; }

private:
    bool fits(const HostFrame& f) const {
        return f.pixels && f.width == width_ && f.height == height_;
    }

    // The frame's pixels as colour numbers of the map.
    void take(const HostFrame& f, std::vector<uint8_t>& into) const {
        const uint8_t mask = static_cast<uint8_t>(colours_ - 1);
        for (size_t i = 0; i < into.size(); ++i) into[i] = f.pixels[i] & mask;
    }

    // The open frame's tick is over: it stays as it is, and the one before it
    // now knows its end.
    void settle() {
        if (have_last_) write_frame(last_, last_tick_, open_tick_);
        last_.swap(open_);
        last_tick_ = open_tick_;
        have_last_ = true;
        have_open_ = false;
    }

    void write_frame(const std::vector<uint8_t>& pixels, uint64_t from, uint64_t to) {
        if (!error_.empty()) return;
        uint64_t delay = gif_centiseconds_at(to) - gif_centiseconds_at(from);
        Rect r = have_canvas_ ? changed_rect(pixels, canvas_, width_, height_)
                              : Rect{0, 0, width_, height_};
        // Two frames in a row always differ; should they not, the time is
        // still held, by one pixel of the picture.
        if (r.w == 0) r = Rect{0, 0, 1, 1};
        for (bool first = true; first || delay > 0; first = false) {
            uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(delay, GIF_LONGEST_DELAY));
            if (!put_image(pixels, first ? r : Rect{0, 0, 1, 1}, part)) return;
            delay -= part;
        }
        canvas_ = pixels;
        have_canvas_ = true;
        flush();
    }

    bool put_image(const std::vector<uint8_t>& pixels, Rect r, uint32_t delay) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;  // left in place: the next frame draws over it
        gcb.UserInputFlag = false;
        gcb.DelayTime = static_cast<int>(delay);
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK ||
            EGifPutImageDesc(gif_, r.x * scale_, r.y * scale_, r.w * scale_, r.h * scale_, false,
                             nullptr) != GIF_OK)
            return fail_gif();
        for (int y = r.y; y < r.y + r.h; ++y) {
            const uint8_t* row = &pixels[static_cast<size_t>(y) * width_ + r.x];
            GifPixelType* out = line_.data();
            for (int x = 0; x < r.w; ++x)
                for (int k = 0; k < scale_; ++k) *out++ = row[x];
            for (int k = 0; k < scale_; ++k)
                if (EGifPutLine(gif_, line_.data(), r.w * scale_) != GIF_OK) return fail_gif();
        }
        return true;
    }

    static int write_out(GifFileType* gif, const GifByteType* bytes, int n) {
        auto* self = static_cast<GifRecording*>(gif->UserData);
        if (!self->error_.empty() || n < 0) return 0;
        self->out_.insert(self->out_.end(), bytes, bytes + n);
        if (self->out_.size() >= WRITE_CHUNK && !self->flush()) return 0;
        return n;
    }

    bool flush() {
        int error = 0;
        if (error_.empty() && !write_output(fd_, out_.data(), out_.size(), error))
            fail(error ? std::strerror(error) : "nothing could be written");
        out_.clear();
        return error_.empty();
    }

    bool fail(const char* cause) {
        if (error_.empty()) error_ = cause ? cause : "unknown error";
        return false;
    }
    // A giflib call failed: the cause is the write's when a write failed.
    bool fail_gif() { return fail(GifErrorString(gif_ ? gif_->Error : 0)); }

    void close_all() {
        if (gif_) {
            int err = 0;
            // The trailer goes out through write_out; after a failure it is dropped.
            EGifCloseFile(gif_, &err);
            gif_ = nullptr;
        }
        if (fd_ >= 0) {
            flush();
            if (::close(fd_) != 0 && error_.empty()) fail(std::strerror(errno));
            fd_ = -1;
        }
        finished_ = true;
    }

    int fd_;
    GifFileType* gif_ = nullptr;
    const int scale_, width_, height_, colours_;

    std::vector<uint8_t> canvas_;  // the picture the frames written so far make
    bool have_canvas_ = false;
    std::vector<uint8_t> last_;    // the latest settled frame, its end not yet known
    uint64_t last_tick_ = 0;
    bool have_last_ = false;
    std::vector<uint8_t> open_;    // the frame of the tick now, which may still change
    uint64_t open_tick_ = 0;
    bool have_open_ = false;
    std::vector<uint8_t> next_;    // the screen just handed in
    std::vector<GifPixelType> line_;
    std::vector<uint8_t> out_;     // bytes not yet written
    std::string error_;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<ScreenRecording> start_gif_recording(const std::string& path,
                                                     const HostFrame& frame, int scale,
                                                     std::string& err) {
    if (scale < 1 || scale > 8 || !frame.palette || frame.width <= 0 || frame.height <= 0) {
        err = "no such screen or scale";
        return nullptr;
    }
    // Any file that takes the bytes; a pipe that nobody reads is refused.
    int fd = open_output(path, OutputRules{.mode = 0666}, err);
    if (fd < 0) return nullptr;
    return std::make_unique<GifRecording>(fd, frame, scale);
}
