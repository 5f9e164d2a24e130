// vorelin_icon_sizes: the program's icon file (.ico) into the PNG pictures of a desktop icon
// theme, one square picture per size asked for.
//
//   vorelin_icon_sizes ICON.ico OUTPUT_FOLDER SIZE...
//
// writes OUTPUT_FOLDER/<size>x<size>/apps/vorelin.png for every size. Each entry of the icon
// file is decoded by the platform's own icon reader (the one that gives the window its icon), so
// the desktop shows the same pictures as the window. A size the file holds is written as it
// stands; any other size is scaled down from the smallest larger entry by averaging the source
// pixels under each target pixel (with alpha-weighted colours, so transparent pixels do not
// darken the edges).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/win32/Win32Private.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

bool ReadFile(const char* name, std::vector<unsigned char>& out) {
    std::FILE* file = std::fopen(name, "rb");
    if (!file) return false;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Every entry of the icon file on its own: the file with its directory cut down to that one
// entry (the offsets stay valid, since the pictures do not move), handed to the icon reader.
std::vector<Picture> DecodeEntries(const std::vector<unsigned char>& file) {
    std::vector<Picture> pictures;
    if (file.size() < 6) return pictures;
    size_t count = file[4] | (file[5] << 8);
    if (6 + count * 16 > file.size()) return pictures;
    for (size_t i = 0; i < count; ++i) {
        std::vector<unsigned char> single(file);
        single[4] = 1;
        single[5] = 0;
        std::memcpy(&single[6], &file[6 + i * 16], 16);
        win32::IconObject* icon = win32::DecodeIcon(single.data(), single.size());
        if (!icon) continue;
        SDL_Surface* s = icon->surface;
        Picture p;
        p.width = s->w;
        p.height = s->h;
        p.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
        for (int y = 0; y < s->h; ++y)
            std::memcpy(&p.rgba[static_cast<size_t>(y) * s->w * 4],
                        static_cast<unsigned char*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
        delete icon;
        pictures.push_back(std::move(p));
    }
    return pictures;
}

// Area-average down-scaling: each target pixel is the coverage-weighted mean of the source
// pixels under it, colours weighted by their alpha.
Picture Scale(const Picture& source, int size) {
    Picture out;
    out.width = out.height = size;
    out.rgba.resize(static_cast<size_t>(size) * size * 4);
    double sx = static_cast<double>(source.width) / size;
    double sy = static_cast<double>(source.height) / size;
    for (int ty = 0; ty < size; ++ty) {
        for (int tx = 0; tx < size; ++tx) {
            double x0 = tx * sx, x1 = x0 + sx, y0 = ty * sy, y1 = y0 + sy;
            double sum[4] = {0, 0, 0, 0}, area = 0;
            for (int y = static_cast<int>(y0); y < y1 && y < source.height; ++y) {
                double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
                for (int x = static_cast<int>(x0); x < x1 && x < source.width; ++x) {
                    double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
                    const unsigned char* p = &source.rgba[(static_cast<size_t>(y) * source.width + x) * 4];
                    double a = p[3] * w;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
                    sum[3] += a;
                    area += w;
                }
            }
            unsigned char* q = &out.rgba[(static_cast<size_t>(ty) * size + tx) * 4];
            for (int c = 0; c < 3; ++c) q[c] = static_cast<unsigned char>(sum[3] > 0 ? sum[c] / sum[3] + 0.5 : 0);
            q[3] = static_cast<unsigned char>(area > 0 ? sum[3] / area + 0.5 : 0);
        }
    }
    return out;
}

bool MakeFolders(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.ico OUTPUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    std::vector<unsigned char> file;
    if (!ReadFile(argv[1], file)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<Picture> entries = DecodeEntries(file);
    if (entries.empty()) {
        std::fprintf(stderr, "%s: %s holds no picture the icon reader takes\n", argv[0], argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
            return 2;
        }
        // The entry of exactly this size, else the smallest larger one, else the largest.
        const Picture* best = nullptr;
        for (const Picture& p : entries) {
            if (p.width != p.height) continue;
            bool better = !best || (p.width >= size && (best->width < size || p.width < best->width)) ||
                          (best->width < size && p.width > best->width);
            if (better) best = &p;
        }
        if (!best) {
            std::fprintf(stderr, "%s: %s holds no square picture\n", argv[0], argv[1]);
            return 1;
        }
        Picture scaled = best->width == size ? *best : Scale(*best, size);
        std::string folder = std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::string name = folder + "/vorelin.png";
        if (!MakeFolders(folder) || !stbi_write_png(name.c_str(), size, size, 4, scaled.rgba.data(), size * 4)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], name.c_str());
            return 1;
        }
    }
    return 0;
}
