#pragma once

// Choosing the language in Settings: speaks it at once and stores the choice for the next
// starts. A choice that cannot be stored is still spoken; the unit says why it was not kept.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace tamrel {
class LanguageChoiceStore;
}  // namespace tamrel

namespace tamrel::ui {

class AppLanguage;

class LanguageSetting : public QObject {
    Q_OBJECT
public:
    // Both outlive the unit.
    LanguageSetting(AppLanguage& language, LanguageChoiceStore& store, QObject* parent = nullptr);

    // The choice in use: a language code, or empty for the system's.
    QString choice() const;
    // Why the latest choice was not stored; none when it was (or is being) stored.
    const std::optional<QString>& problem() const { return problem_; }

    QCoro::Task<> choose(QString code);

signals:
    void stateChanged();

private:
    AppLanguage& language_;
    LanguageChoiceStore& store_;
    std::optional<QString> problem_;
    // Only the latest choice says how storing it went.
    quint64 choicesStarted_ = 0;
};

}  // namespace tamrel::ui
