/*
 * Decodes the whole file with giflib, then replays its frames in order on one RGB canvas that
 * starts out black. Each frame is checked against the screen size, painted over what the previous
 * frame left, and copied out before its disposal prepares the canvas for the next one. A failure
 * sets the error text and leaves ok false, but frames composed before a bad one stay in the
 * result.
 */
#include "support/gif_movie.h"

#include <gif_lib.h>

#include <cstring>

namespace {

// The loop count sits in the block after the application name, hence the search stops one block
// early. Its bytes are 1, then the count with the low byte first: 1,0,0 gives true, 1,5,0 gives
// false.
bool is_loop_forever(const ExtensionBlock* blocks, int count) {
    for (int i = 0; i + 1 < count; ++i)
        if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11 &&
            std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0 && blocks[i + 1].ByteCount == 3)
            return blocks[i + 1].Bytes[0] == 1 && blocks[i + 1].Bytes[1] == 0 &&
                   blocks[i + 1].Bytes[2] == 0;
    return false;
}

}  // namespace

GifMovie read_gif_movie(const std::string& path) {
    GifMovie m;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) {
        m.error = GifErrorString(err);
        return m;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        m.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &err);
        return m;
    }
    m.width = gif->SWidth;
    m.height = gif->SHeight;
    const ColorMapObject* global = gif->SColorMap;
    m.colours = global ? global->ColorCount : 0;
    std::vector<uint8_t> canvas(static_cast<size_t>(m.width) * m.height * 3, 0);
    m.ok = gif->ImageCount > 0;
    if (!m.ok) m.error = "no frame";
    for (int i = 0; i < gif->ImageCount && m.ok; ++i) {
        const SavedImage& img = gif->SavedImages[i];
        if (i == 0) m.loops_forever = is_loop_forever(img.ExtensionBlocks, img.ExtensionBlockCount);
        GraphicsControlBlock gcb{};
        // A frame without a control block leaves these defaults in place, and no raster byte can
        // equal this value, so every pixel counts as opaque.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        GifMovie::Frame f;
        f.x = img.ImageDesc.Left;
        f.y = img.ImageDesc.Top;
        f.w = img.ImageDesc.Width;
        f.h = img.ImageDesc.Height;
        f.delay = gcb.DelayTime;
        f.disposal = gcb.DisposalMode;
        const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : global;
        if (!map || f.x < 0 || f.y < 0 || f.x + f.w > m.width || f.y + f.h > m.height) {
            m.ok = false;
            m.error = "frame " + std::to_string(i) + " lies outside the picture or has no colours";
            break;
        }
        std::vector<uint8_t> before = canvas;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                int c = img.RasterBits[static_cast<size_t>(y) * f.w + x];
                if (c == gcb.TransparentColor || c >= map->ColorCount) continue;
                // In a picture 10 wide, pixel (3,0) of a frame placed at (2,1) starts at byte (1 *
                // 10 + 2 + 3) * 3 = 45.
                uint8_t* p = &canvas[(static_cast<size_t>(f.y + y) * m.width + f.x + x) * 3];
                p[0] = map->Colors[c].Red;
                p[1] = map->Colors[c].Green;
                p[2] = map->Colors[c].Blue;
            }
        f.rgb = canvas;
        // What the next frame is drawn over.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND)
            for (int y = 0; y < f.h; ++y)
                std::memset(&canvas[(static_cast<size_t>(f.y + y) * m.width + f.x) * 3], 0, f.w * 3);
        else if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            canvas = before;
        m.frames.push_back(std::move(f));
    }
    DGifCloseFile(gif, &err);
    return m;
}
