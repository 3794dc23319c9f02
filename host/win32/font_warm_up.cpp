/*
 * Gives the font warm-up an empty implementation, so Finish returns at once.
 */
#include "font_warm_up.h"

namespace tamrel::host {

FontWarmUp::FontWarmUp() = default;
FontWarmUp::~FontWarmUp() = default;
void FontWarmUp::Finish() {}

}  // namespace tamrel::host
