#include "ui/language/app_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "models/offered_languages.h"

namespace tamrel::ui {

namespace {

// Qt's own translations: Debian's beside Qt on Linux, the program's "translations" folder on
// Windows, where the bundle has none of its own.
QString qtTranslationsFolder() {
#ifdef Q_OS_WIN
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

// The system's own locale when it is in `code`'s language (its dates and digits as the user set
// them), else the language's usual one.
QLocale localeFor(const QString& code) {
    const QLocale wanted(code);
    const QLocale system = QLocale::system();
    return system.language() == wanted.language() ? system : wanted;
}

}  // namespace

AppLanguage::AppLanguage(QObject* parent) : QObject(parent) {}

AppLanguage::~AppLanguage() {
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
}

void AppLanguage::apply(const QString& choice) {
    const QString code = resolvedLanguage(choice, QLocale::system().uiLanguages());
    const bool sameLanguage = code == code_ && !translators_.empty();
    choice_ = choice;
    if (sameLanguage) {
        emit changed();
        return;
    }
    code_ = code;
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
    translators_.clear();

    QLocale::setDefault(localeFor(code));
    QGuiApplication::setLayoutDirection(code == QLatin1String("fa") ? Qt::RightToLeft
                                                                    : Qt::LeftToRight);
    // English needs its file too: it holds the singular forms of the counted texts.
    const QString files[][2] = {
        {QStringLiteral(":/i18n"), QStringLiteral("tamrel_") + code},
        {qtTranslationsFolder(), QStringLiteral("qtbase_") + code},
    };
    for (const auto& [folder, name] : files) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator.get()))
            translators_.push_back(std::move(translator));
    }
    emit changed();
}

}  // namespace tamrel::ui
