#pragma once

// The languages Tamrel has translations for, and which one a choice or the system's languages
// come to.

#include <QList>
#include <QString>
#include <QStringList>

namespace tamrel {

// A language Tamrel has translations for: its code and its name in that language.
struct OfferedLanguage {
    QString code;
    QString name;
};

// English, Russian, Persian and Simplified Chinese, in the order Settings lists them.
const QList<OfferedLanguage>& offeredLanguages();

bool isOfferedLanguage(const QString& code);

// The code of the language to speak for `choice`: an offered code stands; anything else (empty,
// unknown) follows the first of the system's languages (as QLocale::uiLanguages gives them,
// "fa-IR", "zh-Hans-CN") that Tamrel offers, and English when none is.
QString resolvedLanguage(const QString& choice, const QStringList& systemLanguages);

}  // namespace tamrel
