/*
 * Lets the user pick the language in a select field. A pick goes to LanguageSetting::choose() as
 * an operation, and the setting's stateChanged brings refresh(), which renews the note and the
 * accessible description. The field is given the setting's choice when it is built; refresh() does
 * not select an entry again.
 */
#include "ui/settings/language_row.h"

#include <QBoxLayout>

#include "models/offered_languages.h"
#include "solvek_shell_tokens.h"
#include "ui/language/language_setting.h"
#include "ui/start_operation.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrapping_text.h"

namespace tamrel::ui {

namespace {

constexpr qreal kMenuSize = 220;

// "System" comes first and carries an empty code, which a pick passes to choose() like any other.
// A free function has no tr() of its own, so the row's is used to keep the text in its translation
// context.
std::vector<SolvekSelectEntry<QString>> languageEntries() {
    //: The language choice that follows the system's language
    std::vector<SolvekSelectEntry<QString>> entries{{QString(), LanguageRow::tr("System")}};
    // Each language is named in itself, so that anyone finds their own.
    for (const OfferedLanguage& language : offeredLanguages())
        entries.push_back({language.code, language.name});
    return entries;
}

}  // namespace

LanguageRow::LanguageRow(LanguageSetting& setting, QWidget* parent)
    : SettingsRow(tr("Language"),
                  tr("The language of Tamrel's window, tray and notices. System follows the "
                     "language your system is set to."),
                  parent),
      setting_(setting),
      field_(new SolvekSelectField<QString>(
          languageEntries(),
          [this](const QString& code) { startOperation(setting_.choose(code), &setting_); },
          setting.choice(), SolvekInputDecoration{tr("Language"), {}}, kMenuSize)),
      note_(new WrappingText) {
    setObjectName(QStringLiteral("languageRow"));
    field_->setObjectName(QStringLiteral("languageField"));
    note_->setObjectName(QStringLiteral("languageNote"));
    field_->setAccessibleName(tr("Language"));
    body()->addWidget(field_);
    body()->addWidget(note_);
    connect(&setting_, &LanguageSetting::stateChanged, this, &LanguageRow::refresh);
    refresh();
}

QList<QWidget*> LanguageRow::focusOrder() const {
    return {field_};
}

QString LanguageRow::shownNote() const {
    return note_->text();
}

void LanguageRow::refresh() {
    // The accessible name stays "Language", so the chosen entry is told to screen readers as the
    // description.
    field_->setAccessibleDescription(field_->currentLabel());
    const QString note = setting_.problem().value_or(QString());
    showNote(note_, note);
}

}  // namespace tamrel::ui
