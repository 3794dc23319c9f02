#pragma once

// Keeps the language the user chose in Settings, in a file of its own ("language" in the
// support folder): the window's first frame is drawn in that language, so it is read at start,
// before anything else is loaded, and the settings record (megabytes with a large whitelist) is
// too big for that.

#include <QCoro/QCoroTask>
#include <QString>

namespace tamrel {

class LanguageChoiceStore {
public:
    virtual ~LanguageChoiceStore() = default;

    // The stored choice: a language code, or empty for the system's language (also when nothing
    // or something unreadable is stored). Reads a few bytes at most; fine on the UI thread.
    virtual QString load() const = 0;
    // Stores `code` (empty: the system's language). Raises StateException when it cannot.
    virtual QCoro::Task<> save(QString code) = 0;
};

class FileLanguageChoiceStore final : public LanguageChoiceStore {
public:
    explicit FileLanguageChoiceStore(QString path);

    QString load() const override;
    QCoro::Task<> save(QString code) override;

private:
    QString path_;
};

}  // namespace tamrel
