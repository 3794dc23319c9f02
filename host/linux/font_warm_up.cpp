#include "font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace tamrel::host {

// FcInit loads the process's one configuration; when Qt asks for it later it gets the loaded
// one. Should Qt ask while it is still loading, both load it and fontconfig keeps one, so the
// race costs time, never correctness.
FontWarmUp::FontWarmUp() : worker_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() {
    Finish();
}

void FontWarmUp::Finish() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

}  // namespace tamrel::host
