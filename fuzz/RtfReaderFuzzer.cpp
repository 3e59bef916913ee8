// libFuzzer entry for the friction document reader: any bytes must give a
// result (or "not RTF") without a crash, a hang, undefined behaviour or output
// out of proportion to the input.
#include "tools/friction/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto html = velquor::RtfToHtml(input);
    // Every input byte is worth a bounded amount of HTML (plus the wrapper).
    if (html && html->size() > 200 * size + 4096)
        std::abort();
    return 0;
}
