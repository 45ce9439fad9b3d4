// Any bytes as a settings file: no crash, and whatever reads as an object writes back as compact
// JSON that reads again to the same object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "infrastructure/services/settings_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto object = corvina::JsonObject::parse(text);
    if (!object) return 0;
    const auto theme = object->stringAt("boardTheme");
    object->set("pieceSet", corvina::JsonValue::string(theme.value_or("staunton")));
    const std::string written = object->serialize();
    const auto again = corvina::JsonObject::parse(written);
    if (!again || again->serialize() != written) std::abort();
    return 0;
}
