/*
 * Keeps a short language code in a small file: save() writes it on a worker, while load() reads it
 * synchronously and turns a missing file or implausible text into an empty string.
 */
#include "services/language_choice_store.h"

#include <QFile>
#include <QFileInfo>

#include "foundation/private_file_qt.h"
#include "foundation/run_on_worker.h"

namespace tamrel {

namespace {

// Longer than any language code; what is longer is not one.
constexpr qint64 kLongestChoice = 32;

bool looksLikeLanguageCode(const QString& text) {
    if (text.isEmpty() || text.size() > 16)
        return false;
    for (const QChar c : text) {
        // isLetterOrNumber() accepts letters of any script, so the bound limits them to ASCII:
        // "pt_BR" passes, "é" does not.
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_' && c != u'-')
            return false;
    }
    return true;
}

}  // namespace

FileLanguageChoiceStore::FileLanguageChoiceStore(QString path) : path_(std::move(path)) {}

QString FileLanguageChoiceStore::load() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.read(kLongestChoice + 1)).trimmed();
    return looksLikeLanguageCode(text) ? text : QString();
}

QCoro::Task<> FileLanguageChoiceStore::save(QString code) {
    // The lambda holds copies, so the worker does not touch this object.
    auto work = [path = path_, code] {
        ensurePrivateFolder(QFileInfo(path).absolutePath());
        // An empty code leaves a lone newline, which load() trims back to empty.
        writePrivateFileAtomically(path, code.toUtf8() + '\n');
    };
    co_await runOnWorker(std::move(work));
}

}  // namespace tamrel
