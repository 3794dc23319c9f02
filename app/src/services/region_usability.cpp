#include "services/region_usability.h"

#include <QCoreApplication>
#include <QStringView>

namespace tamrel {

namespace {

// The service's texts are quoted in the sentence up to this many characters.
constexpr qsizetype kShownCharacters = 40;

// Characters that show nothing or break the line; a lone surrogate stands for no character.
bool isInvisible(char32_t character) {
    switch (QChar::category(character)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}

// Calls `visit` with each character of `text` and the units it takes, a surrogate pair as one;
// stops when `visit` returns false.
template <typename Visit>
void forEachCharacter(QStringView text, Visit visit) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (!visit(character, text.sliced(i, units)))
            return;
        i += units - 1;
    }
}

bool holdsSpaceOrControl(QStringView text) {
    bool found = false;
    forEachCharacter(text, [&](char32_t character, QStringView) {
        found = QChar::isSpace(character) || isInvisible(character);
        return !found;
    });
    return found;
}

// A text from the service as the sentence quotes it: on one line, what cannot be seen marked,
// and cut short.
QString shown(QStringView text) {
    QString result;
    qsizetype count = 0;
    forEachCharacter(text, [&](char32_t character, QStringView units) {
        if (count++ == kShownCharacters) {
            result += u'…';
            return false;
        }
        if (isInvisible(character) || (character != u' ' && QChar::isSpace(character)))
            result += QChar(QChar::ReplacementCharacter);
        else
            result += units;
        return true;
    });
    return result;
}

std::optional<QString> whatIsWrong(const VpnServerOption& region) {
    const QString address = region.address.trimmed();
    if (address.isEmpty()) {
        //: What is wrong with a region, the end of "The region … cannot be used: …".
        return QCoreApplication::translate("RegionUsability", "it has no server address");
    }
    if (holdsSpaceOrControl(address)) {
        //: What is wrong with a region, the end of "The region … cannot be used: …"; %1 is the
        //: address the account service sent.
        return QCoreApplication::translate("RegionUsability",
                                           "its server address “%1” holds spaces or control "
                                           "characters")
            .arg(shown(address));
    }
    if (region.port < 1 || region.port > 65535) {
        //: What is wrong with a region, the end of "The region … cannot be used: …"; %1 is the
        //: port number the account service sent.
        return QCoreApplication::translate("RegionUsability",
                                           "its server port %1 is not a valid port")
            .arg(region.port);
    }
    const QString security = region.security.trimmed();
    if (security.isEmpty()) {
        //: What is wrong with a region, the end of "The region … cannot be used: …".
        return QCoreApplication::translate(
            "RegionUsability", "it names no connection security, and Tamrel can only use REALITY");
    }
    if (security != QLatin1String("reality")) {
        //: What is wrong with a region, the end of "The region … cannot be used: …"; %1 is the
        //: security the account service named.
        return QCoreApplication::translate(
                   "RegionUsability",
                   "its connection security is “%1”, but Tamrel can only use REALITY")
            .arg(shown(security));
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> regionUnusableReason(const VpnServerOption& region) {
    const std::optional<QString> wrong = whatIsWrong(region);
    if (!wrong)
        return std::nullopt;
    // One pass over both, so a label holding "%2" stays as it is.
    //: %1 is the region's name; %2 is what is wrong with it, a clause ("it has no server
    //: address").
    return QCoreApplication::translate(
               "RegionUsability",
               "The region “%1” cannot be used: %2. Choose another region or ask your provider.")
        .arg(shown(region.label.trimmed()), *wrong);
}

}  // namespace tamrel
