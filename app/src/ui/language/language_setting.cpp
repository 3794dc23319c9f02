#include "ui/language/language_setting.h"

#include <QPointer>

#include "foundation/errors.h"
#include "services/language_choice_store.h"
#include "ui/language/app_language.h"

namespace tamrel::ui {

LanguageSetting::LanguageSetting(AppLanguage& language, LanguageChoiceStore& store, QObject* parent)
    : QObject(parent), language_(language), store_(store) {}

QString LanguageSetting::choice() const {
    return language_.choice();
}

QCoro::Task<> LanguageSetting::choose(QString code) {
    const quint64 started = ++choicesStarted_;
    problem_.reset();
    language_.apply(code);
    emit stateChanged();
    QPointer<LanguageSetting> self(this);
    std::optional<QString> problem;
    try {
        co_await store_.save(code);
    } catch (const TamrelException& error) {
        problem =
            tr("Tamrel could not store the language for its next start: %1").arg(error.message());
    }
    if (!self || started != choicesStarted_)
        co_return;
    problem_ = std::move(problem);
    emit stateChanged();
}

}  // namespace tamrel::ui
