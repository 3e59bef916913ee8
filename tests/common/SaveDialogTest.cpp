/*
 * Runs a table of dialog filters through ExtensionOfFilter, which must give the extension in
 * "(*.ext)" and an empty string for a wildcard, no pattern or an unclosed bracket.
 */
#include "common/SaveDialog.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(SaveDialog, ExtensionOfEachFilter) {
    const std::pair<const char*, const char*> cases[] = {
        {"1-bit Bitmap (*.bmp)", "bmp"},
        {"PNG Image (*.png)", "png"},
        {"PDF Document (*.pdf)", "pdf"},
        {"All Files(*.*)", ""},
        {"Everything", ""},
        {"Broken (*.svg", ""},
    };
    for (const auto& [filter, extension] : cases)
        EXPECT_EQ(ExtensionOfFilter(filter), extension) << filter;
}

} // namespace
} // namespace velquor
