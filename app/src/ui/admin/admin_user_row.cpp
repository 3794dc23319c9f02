#include "ui/admin/admin_user_row.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "solvek_icons.h"
#include "solvek_liquid_button_surface.h"
#include "solvek_pills.h"
#include "solvek_shell_theme.h"
#include "solvek_shell_tokens.h"
#include "solvek_text_theme.h"
#include "ui/admin/cut_text.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/left_to_right.h"
#include "ui/widgets/text_style.h"
#include "ui/widgets/wrap_layout.h"

namespace tamrel::ui {

// The account's e-mail on one line, cut with "…" where the row is too narrow (and, past the
// longest address the mail standards allow, before that). Assistive clients find a row by this
// line, so it carries the address as its name.
class EmailLine : public QWidget {
public:
    explicit EmailLine(QWidget* parent = nullptr) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setStyle(const SolvekTextStyle& style, const QColor& color) {
        setFont(style.font());
        lineHeight_ = static_cast<int>(std::ceil(style.lineHeight()));
        color_ = color;
        updateGeometry();
        update();
    }

    void setEmail(const QString& email) {
        if (email == email_) {
            return;
        }
        email_ = email;
        text_ = cutText(email, kLongestEmail);
        setAccessibleName(text_);
        setToolTip(text_);
        update();
    }

    const QString& email() const { return email_; }
    QString shown() const { return fontMetrics().elidedText(text_, Qt::ElideRight, width()); }

    QSize sizeHint() const override {
        return QSize(fontMetrics().horizontalAdvance(text_), lineHeight_);
    }
    QSize minimumSizeHint() const override { return QSize(0, lineHeight_); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(color_);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown());
    }

private:
    QString email_;
    QString text_;
    QColor color_;
    int lineHeight_ = 0;
};

namespace {

constexpr int kRowPadding = 16;
constexpr int kPillGap = 8;
constexpr int kButtonGap = 12;

// Made before any translator is installed: kept untranslated here, translated where shown.
//: Pill: the account may sign in
const char* const kActive = QT_TRANSLATE_NOOP("AdminUserRow", "Active");
//: Pill: the account may not sign in
const char* const kDisabled = QT_TRANSLATE_NOOP("AdminUserRow", "Disabled");
//: Pill: the account's role is administrator
const char* const kAdmin = QT_TRANSLATE_NOOP("AdminUserRow", "Admin");
//: Pill: the account's role is ordinary user
const char* const kUser = QT_TRANSLATE_NOOP("AdminUserRow", "User");
//: Pill: the account is the one signed in here
const char* const kThisAccount = QT_TRANSLATE_NOOP("AdminUserRow", "This account");

QString translated(const char* text) {
    return QCoreApplication::translate("AdminUserRow", text);
}

void call(const std::function<void(const AccountUser&)>& action, const AccountUser& user) {
    if (action) {
        action(user);
    }
}

// A widget whose items wrap onto further lines when they run out of room.
QWidget* wrappingRow(int gap) {
    auto* row = new QWidget;
    new WrapLayout(gap, row);
    return row;
}

}  // namespace

AdminUserRow::AdminUserRow(std::function<void(const AccountUser&)> toggle,
                           std::function<void(const AccountUser&)> reset, QWidget* parent)
    : SolvekGlassPanel(new QWidget, QMarginsF(kRowPadding, kRowPadding, kRowPadding, kRowPadding),
                       kRadius, parent),
      onToggle_(std::move(toggle)),
      onReset_(std::move(reset)),
      pillRow_(wrappingRow(kPillGap)),
      email_(new EmailLine),
      created_(new QLabel),
      factRow_(wrappingRow(kPillGap)),
      reset_(makeButton(SolvekIconKind::password, tr("Reset password"),
                        SolvekLiquidButtonVariant::filled)),
      //: Button: stops the account from signing in
      toggle_(makeButton(SolvekIconKind::pause, tr("Disable"), SolvekLiquidButtonVariant::filled)) {
    setObjectName(QStringLiteral("adminUserRow"));
    // The rows lie on the users card: one picture of the glass serves them all.
    setLiesOnOuterGlass(true);
    reset_->setObjectName(QStringLiteral("resetPasswordButton"));
    toggle_->setObjectName(QStringLiteral("toggleActiveButton"));
    for (const char* label : {kActive, kUser, kThisAccount}) {
        auto* pill = new SolvekPill(translated(label));
        pills_.append(pill);
        pillRow_->layout()->addWidget(pill);
    }
    const SolvekTextTheme& text = solvekThemeOrDefault(this).textTheme;
    email_->setObjectName(QStringLiteral("userEmail"));
    email_->setStyle(text[SolvekTextRole::bodyLarge].withWeight(700),
                     solvekShellTokens(this).textPrimary);
    applyTextStyle(created_, text[SolvekTextRole::bodyMedium], solvekShellTokens(this).textMuted);

    auto* buttons = wrappingRow(kButtonGap);
    buttons->layout()->addWidget(reset_);
    buttons->layout()->addWidget(toggle_);

    auto* column = new QVBoxLayout(child());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(pillRow_);
    column->addWidget(email_);
    column->addWidget(created_);
    column->addWidget(factRow_);
    column->addWidget(buttons);

    connect(reset_, &QPushButton::clicked, this, [this] { call(onReset_, user_); });
    connect(toggle_, &QPushButton::clicked, this, [this] { call(onToggle_, user_); });
    setTabOrder(reset_, toggle_);
}

void AdminUserRow::setInputs(const Inputs& inputs) {
    user_ = inputs.user;
    const QString status = translated(user_.isActive ? kActive : kDisabled);
    const QString role = translated(user_.isAdmin() ? kAdmin : kUser);
    pills_[0]->setLabel(status);
    pills_[1]->setLabel(role);
    pills_[2]->setVisible(inputs.ownAccount);
    for (SolvekPill* pill : pills_) {
        pill->setAccessibleName(pill->label());
    }

    email_->setEmail(user_.email);
    //: The account's creation date
    created_->setText(tr("Created %1").arg(keptLeftToRight(inputs.createdText)));
    created_->setAccessibleName(created_->text());

    // Fact pills have no setters: the three are made anew when a text changes.
    //: Fact label: whether the account is active
    const QString labels[] = {tr("Status"),
                              //: Fact label: administrator or user
                              tr("Role"),
                              //: Fact label: the account's creation date
                              tr("Created")};
    const QString values[] = {status, role, inputs.createdText};
    bool same = facts_.size() == 3;
    for (qsizetype i = 0; same && i < facts_.size(); ++i) {
        same = facts_[i]->value() == values[i];
    }
    if (!same) {
        for (SolvekFactPill* fact : std::as_const(facts_)) {
            factRow_->layout()->removeWidget(fact);
            delete fact;
        }
        facts_.clear();
        for (int i = 0; i < 3; ++i) {
            auto* fact = new SolvekFactPill(labels[i], values[i]);
            //: Accessible name of a fact: its label, then its value
            fact->setAccessibleName(tr("%1: %2").arg(labels[i], values[i]));
            facts_.append(fact);
            factRow_->layout()->addWidget(fact);
        }
    }

    //: Button: stops the account from signing in
    const QString disable = tr("Disable");
    //: Button: lets the account sign in again
    const QString enable = tr("Enable");
    const QString toggleText = user_.isActive ? disable : enable;
    if (toggle_->text() != toggleText) {
        toggle_->setText(toggleText);
        toggle_->setAccessibleName(toggleText);
        toggle_->setIcon(solvekIcon(user_.isActive ? SolvekIconKind::pause : SolvekIconKind::play));
    }
    // Each row has the same two buttons: the description says whose account they act on.
    const QString whose = cutText(user_.email, kLongestEmail);
    reset_->setAccessibleDescription(whose);
    toggle_->setAccessibleDescription(whose);
    setActionEnabled(reset_, !inputs.busy);
    setActionEnabled(toggle_, !inputs.busy);
}

QStringList AdminUserRow::pillLabels() const {
    QStringList labels;
    for (SolvekPill* pill : pills_) {
        if (!pill->isHidden()) {
            labels << pill->label();
        }
    }
    return labels;
}

QStringList AdminUserRow::facts() const {
    QStringList shown;
    for (SolvekFactPill* fact : facts_) {
        shown << fact->label() + QLatin1Char('=') + fact->value();
    }
    return shown;
}

QString AdminUserRow::emailText() const {
    return email_->email();
}

QString AdminUserRow::shownEmail() const {
    return email_->shown();
}

QString AdminUserRow::createdLine() const {
    return created_->text();
}

}  // namespace tamrel::ui
