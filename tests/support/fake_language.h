#pragma once

// The language the screens speak in tests: English until a test chooses another, choices kept in
// memory (or refused, when a test says so).

#include <optional>

#include "foundation/errors.h"
#include "services/language_choice_store.h"
#include "ui/language/app_language.h"
#include "ui/language/language_setting.h"

namespace tamrel::test {

class FakeLanguageChoiceStore final : public LanguageChoiceStore {
public:
    QString load() const override { return stored; }
    QCoro::Task<> save(QString code) override {
        if (failure)
            throw StateException(*failure);
        stored = code;
        co_return;
    }

    QString stored;
    std::optional<QString> failure;
};

struct FakeLanguage {
    ui::AppLanguage language;
    FakeLanguageChoiceStore choice;
    ui::LanguageSetting setting{language, choice};
};

}  // namespace tamrel::test
