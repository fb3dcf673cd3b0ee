#include "platform/render.h"

#include <algorithm>
#include <cstdio>
#include <png.h>

#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/machine.h"

namespace lunovis::platform {

Image renderTextScreen(const Console& console) {
    constexpr int cellWidth = 8, cellHeight = 16;
    Image image{Console::columns * cellWidth, Console::rows * cellHeight, {}};
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    for (int row = 1; row <= Console::rows; ++row) {
        for (int column = 1; column <= Console::columns; ++column) {
            const Cell& cell = console.cell(column, row);
            const Rgb foreground = pcColour(cell.attr & 0x0F);
            const Rgb background = pcColour(cell.attr >> 4);
            const auto& glyph = font8x16[cell.ch];
            for (int y = 0; y < cellHeight; ++y) {
                Rgb* out = &image.pixels[static_cast<std::size_t>(((row - 1) * cellHeight + y) * image.width +
                                                                  (column - 1) * cellWidth)];
                for (int x = 0; x < cellWidth; ++x)
                    out[x] = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) ? foreground : background;
            }
        }
    }
    return image;
}

Image renderGraphics(const Graphics& graphics) {
    Image image{graphics.width(), graphics.height(), {}};
    image.pixels.reserve(graphics.pixels().size());
    for (std::uint8_t index : graphics.pixels()) image.pixels.push_back(graphics.paletteColour(index));
    return image;
}

Image renderFrame(const Machine& machine) {
    return machine.graphics.isOpen() ? renderGraphics(machine.graphics) : renderTextScreen(machine.console);
}

std::optional<std::vector<std::uint8_t>> encodePng(const Image& image, const PngMetadata& metadata) {
    // libpng's own words go nowhere: the caller says what failed.
    png_structp png = png_create_write_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp failed, png_const_charp) { png_longjmp(failed, 1); },
        [](png_structp, png_const_charp) {});
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::nullopt;
    }
    const auto append = [](png_structp p, png_bytep data, png_size_t length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + length);
    };
    png_set_write_fn(png, &bytes, append, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_text> texts;
    for (const auto& [keyword, text] : metadata.text) {
        png_text t{};
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        t.compression = ascii ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
        t.key = const_cast<char*>(keyword.c_str());
        t.text = const_cast<char*>(text.c_str());
        t.text_length = ascii ? text.size() : 0;
        t.itxt_length = ascii ? 0 : text.size();
        texts.push_back(t);
    }
    if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
    if (metadata.pixelsPerMetre > 0)
        png_set_pHYs(png, info, metadata.pixelsPerMetre, metadata.pixelsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    static_assert(sizeof(Rgb) == 3, "an image row is written as packed RGB bytes");
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<const png_byte*>(&image.pixels[static_cast<std::size_t>(y * image.width)]);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

bool writePng(const std::filesystem::path& path, const Image& image) {
    const auto bytes = encodePng(image);
    if (bytes) return writeOutputFile(path, *bytes);
    const WriteResult failed{WriteError::Failed, "the image cannot be encoded"};
    std::fprintf(stderr, "lunovis: %s\n", writeFailureText("'" + path.string() + "'", failed).c_str());
    return false;
}

}  // namespace lunovis::platform
