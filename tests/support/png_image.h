#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A PNG file decoded by libpng into 8-bit RGB, three bytes a pixel, rows from the top.
struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;

    [[nodiscard]] static std::optional<PngImage> Read(const std::string& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
        image.format = PNG_FORMAT_RGB;
        PngImage decoded{image.width, image.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
        if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) return std::nullopt;
        return decoded;
    }

    // The bytes of rows `first` to `first + count - 1`.
    [[nodiscard]] std::vector<uint8_t> Rows(uint32_t first, uint32_t count) const {
        const auto begin = rgb.begin() + static_cast<std::ptrdiff_t>(first * width * 3);
        return {begin, begin + static_cast<std::ptrdiff_t>(count * width * 3)};
    }

    friend bool operator==(const PngImage&, const PngImage&) = default;
};

}  // namespace testing_support
