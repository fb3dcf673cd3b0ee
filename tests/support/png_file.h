// Reading back the PNG files the program writes, and one pixel of a picture.
#pragma once

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/render.h"

namespace lunovis::test {

inline platform::Rgb pixel(const platform::Image& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

inline std::optional<platform::Image> readPng(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    platform::Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) return std::nullopt;
    return image;
}

// What a PNG file says of itself, as libpng reads it: the text chunks
// (tEXt, zTXt and iTXt) by keyword and the pHYs chunk's pixels a metre.
struct PngText {
    std::map<std::string, std::string> text;
    std::optional<unsigned> pixelsPerMetre;
};
inline std::optional<PngText> readPngText(const std::filesystem::path& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    PngText read;
    png_textp texts = nullptr;
    const int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i)
        read.text[texts[i].key] = std::string(texts[i].text, texts[i].compression > 0 ? texts[i].itxt_length : texts[i].text_length);
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER && x == y) read.pixelsPerMetre = x;
    png_destroy_read_struct(&png, &info, nullptr);
    return read;
}

}  // namespace lunovis::test
