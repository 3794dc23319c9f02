#include "models/offered_languages.h"

#include <QLocale>

namespace tamrel {

namespace {

const QString kEnglish = QStringLiteral("en");

// The offered code for one of the system's languages; empty when Tamrel has none for it.
QString offeredCodeFor(const QString& systemLanguage) {
    switch (QLocale(systemLanguage).language()) {
        case QLocale::English:
            return kEnglish;
        case QLocale::Russian:
            return QStringLiteral("ru");
        case QLocale::Persian:
            return QStringLiteral("fa");
        // Simplified is the one Chinese Tamrel has; it reads better than English to anyone
        // who reads Chinese.
        case QLocale::Chinese:
            return QStringLiteral("zh_CN");
        default:
            return {};
    }
}

}  // namespace

const QList<OfferedLanguage>& offeredLanguages() {
    static const QList<OfferedLanguage> languages{
        {kEnglish, QStringLiteral("English")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("fa"), QStringLiteral("فارسی")},
        {QStringLiteral("zh_CN"), QStringLiteral("简体中文")},
    };
    return languages;
}

bool isOfferedLanguage(const QString& code) {
    for (const OfferedLanguage& language : offeredLanguages()) {
        if (language.code == code)
            return true;
    }
    return false;
}

QString resolvedLanguage(const QString& choice, const QStringList& systemLanguages) {
    if (isOfferedLanguage(choice))
        return choice;
    for (const QString& language : systemLanguages) {
        if (QString code = offeredCodeFor(language); !code.isEmpty())
            return code;
    }
    return kEnglish;
}

}  // namespace tamrel
