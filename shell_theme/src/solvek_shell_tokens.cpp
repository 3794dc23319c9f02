#include "solvek_shell_tokens.h"

#include "solvek_colors.h"
#include "solvek_shell_theme.h"

namespace tamrel {

namespace {

QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

}  // namespace

const std::array<SolvekShellTokens::Field, SolvekShellTokens::fieldCount>&
SolvekShellTokens::fields() {
    using T = SolvekShellTokens;
    static const std::array<Field, fieldCount> order = {
        &T::backgroundStart, &T::backgroundEnd, &T::glassFill,  &T::glassHighlight,
        &T::hairline,        &T::scrimFill,     &T::sheetFill,  &T::fieldFill,
        &T::fieldFillDeep,   &T::pillStart,     &T::pillEnd,    &T::textPrimary,
        &T::textMuted,       &T::plateFill,     &T::accentFill, &T::accentSoft,
        &T::raisedFill,      &T::outlineLight,  &T::success,    &T::danger,
        &T::warning,         &T::neutral,
    };
    return order;
}

const SolvekShellTokens& SolvekShellTokens::dark() {
    static const SolvekShellTokens tokens{
        argb(0xFF0A0D15), argb(0xFF080B12), argb(0x99141827), argb(0xB81B2030), argb(0x1CF4F7FF),
        argb(0xF00A0D15), argb(0xEE0C1018), argb(0xFF171C25), argb(0xFF111620), argb(0xCC30384D),
        argb(0xCC202737), argb(0xFFF3F6FC), argb(0xFF9AA3B7), argb(0xFF181D2B), argb(0xFF3C445A),
        argb(0xFF232838), argb(0xFF222833), argb(0x1AFFFFFF), argb(0xFF4ADE80), argb(0xFFFCA5A5),
        argb(0xFFFBBF24), argb(0xFF7B8598),
    };
    return tokens;
}

const SolvekShellTokens& SolvekShellTokens::fallback() {
    static const SolvekShellTokens tokens{
        argb(0xFFF1F0F6), argb(0xFFE3E8F1), argb(0xB0EEF1F7), argb(0xC0E8EDF6), argb(0x55FFFFFF),
        argb(0xB8FFFFFF), argb(0xB0EEF1F7), argb(0xFFFAFBFD), argb(0xF0E6EAF3), argb(0xC8FFFFFF),
        argb(0xF5E6EAF3), argb(0xFF191D29), argb(0xFF646D7E), argb(0xFFE6EAF3), argb(0xFF556177),
        argb(0xFFE1DDED), argb(0xFFF3F5F9), argb(0xFFD8DFEA), argb(0xFF16A34A), argb(0xFFDC2626),
        argb(0xFFD97706), argb(0xFF667085),
    };
    return tokens;
}

SolvekShellTokens SolvekShellTokens::lerp(const SolvekShellTokens* other, qreal t) const {
    if (other == nullptr) {
        return *this;
    }
    SolvekShellTokens result;
    for (const Field field : fields()) {
        result.*field = lerpColor(this->*field, other->*field, t);
    }
    return result;
}

const SolvekShellTokens& solvekShellTokens(const QWidget* context) {
    const SolvekThemeData* theme = solvekThemeOf(context);
    if (theme != nullptr && theme->extension.has_value()) {
        return *theme->extension;
    }
    return SolvekShellTokens::fallback();
}

}  // namespace tamrel
