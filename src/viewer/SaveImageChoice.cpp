/*
 * Offers the image formats for saving, reads the chosen one back from the file name's extension,
 * and derives a default name from the calculation file's path.
 */
#include "viewer/SaveImageChoice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace velquor {

namespace {

std::string lowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative char values, hence the unsigned char parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

std::string SaveImageFilter() {
    return "1-bit Bitmap (*.bmp);;PNG Image (*.png);;PDF Document (*.pdf);;All Files(*.*)";
}

ImageFormat ImageFormatOf(const std::string& path) {
    const std::string extension = lowerExtension(path);
    if (extension == ".png")
        return ImageFormat::Png;
    if (extension == ".pdf")
        return ImageFormat::Pdf;
    return ImageFormat::Bitmap;
}

std::string NamedAfterCalcFile(const std::string& calcFilePath, const std::string& extension) {
    std::filesystem::path path(calcFilePath);
    // Only the last extension goes, and a missing dot is added: "a.b.vqx" with "pdf" gives
    // "a.b.pdf".
    path.replace_extension(extension);
    return path.string();
}

} // namespace velquor
