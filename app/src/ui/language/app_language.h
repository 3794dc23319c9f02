#pragma once

// The language Tamrel speaks: Tamrel's own translations and Qt's (its standard dialogs and
// menus), the locale numbers are written in and the layout direction, all switched together
// while the program runs. Qt tells every widget with a LanguageChange event; what was built
// from a text before the switch rebuilds itself.

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QTranslator;

namespace tamrel::ui {

class AppLanguage : public QObject {
    Q_OBJECT
public:
    explicit AppLanguage(QObject* parent = nullptr);
    ~AppLanguage() override;

    // Speaks the language of `choice` (a code, or empty for the system's) from now on. A
    // translation that cannot be loaded leaves that part in English.
    void apply(const QString& choice);

    // What was chosen (empty: the system's) and the language spoken for it.
    const QString& choice() const { return choice_; }
    const QString& code() const { return code_; }

signals:
    void changed();

private:
    QString choice_;
    QString code_;
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

}  // namespace tamrel::ui
