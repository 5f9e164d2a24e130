// Picture files decoded and encoded through stb, compiled once for every test program.
#include "tests/support/Pictures.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace testsupport {

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

void PutLE(std::string& s, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool Picture::Load(const std::string& file) {
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!data) return false;
    pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const unsigned char* p = data + 4 * i;
        pixels[i] = (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[0]) << 16) |
                    (static_cast<uint32_t>(p[1]) << 8) | p[2];
    }
    stbi_image_free(data);
    return true;
}

std::vector<uint8_t> Picture::Rgba() const {
    std::vector<uint8_t> bytes(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        bytes[4 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        bytes[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        bytes[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
        bytes[4 * i + 3] = static_cast<uint8_t>(pixels[i] >> 24);
    }
    return bytes;
}

bool ReadPicture(const std::string& file, RgbaPicture& out) {
    Picture picture;
    if (!picture.Load(file)) return false;
    out.width = picture.width;
    out.height = picture.height;
    out.rgba = picture.Rgba();
    return true;
}

std::vector<uint8_t> EncodeImage(const char* kind, int w, int h, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> rgba((size_t)w * h * 4);
    for (size_t i = 0; i < argb.size(); i++) {
        rgba[4 * i] = (uint8_t)(argb[i] >> 16);
        rgba[4 * i + 1] = (uint8_t)(argb[i] >> 8);
        rgba[4 * i + 2] = (uint8_t)argb[i];
        rgba[4 * i + 3] = (uint8_t)(argb[i] >> 24);
    }
    std::vector<uint8_t> out;
    std::string k = kind;
    if (k == "png")
        stbi_write_png_to_func(AppendBytes, &out, w, h, 4, rgba.data(), w * 4);
    else if (k == "bmp")
        stbi_write_bmp_to_func(AppendBytes, &out, w, h, 4, rgba.data());
    else if (k == "tga")
        stbi_write_tga_to_func(AppendBytes, &out, w, h, 4, rgba.data());
    else if (k == "jpg")
        stbi_write_jpg_to_func(AppendBytes, &out, w, h, 4, rgba.data(), 95);
    return out;
}

std::string Bmp24(int width, int height, const std::function<uint32_t(int, int)>& rgb) {
    const int rowBytes = (width * 3 + 3) & ~3;
    std::string bmp;
    bmp += "BM";
    PutLE(bmp, 54 + rowBytes * height, 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 54, 4);
    PutLE(bmp, 40, 4);
    PutLE(bmp, static_cast<uint32_t>(width), 4);
    PutLE(bmp, static_cast<uint32_t>(height), 4);
    PutLE(bmp, 1, 2);
    PutLE(bmp, 24, 2);
    PutLE(bmp, 0, 4);
    PutLE(bmp, rowBytes * height, 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 2835, 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 0, 4);
    for (int row = height - 1; row >= 0; --row) {  // bottom row first
        for (int x = 0; x < width; ++x) PutLE(bmp, rgb ? rgb(x, row) : 0x808080u, 3);
        bmp.append(static_cast<size_t>(rowBytes - width * 3), '\0');
    }
    return bmp;
}

}  // namespace testsupport
