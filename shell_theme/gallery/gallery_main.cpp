// Renders every shell component, in each interaction state, onto one page and saves it as a
// PNG for review; also writes the brand mark as Tamrel.png.
// Usage: shell_theme_gallery GALLERY.png TAMREL.png

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "solvek_brand_mark.h"
#include "solvek_glass_panel.h"
#include "solvek_icons.h"
#include "solvek_pills.h"
#include "solvek_scaffold_background.h"
#include "solvek_select_field.h"
#include "solvek_shell_style.h"
#include "solvek_shell_theme.h"
#include "solvek_surfaces.h"
#include "solvek_text_field.h"

using namespace tamrel;

namespace {

const SolvekThemeData& theme() {
    return solvekThemeOrDefault(nullptr);
}

QLabel* text(const QString& value, SolvekTextRole role, QColor color = {}) {
    auto* label = new QLabel(value);
    const SolvekTextStyle& style = theme().textTheme[role];
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.isValid() ? color : style.color);
    label->setPalette(palette);
    return label;
}

QLabel* caption(const QString& value) {
    return text(value, SolvekTextRole::bodySmall, SolvekShellTokens::dark().textMuted);
}

// A push button drawn in fixed interaction states, whatever the mouse and focus do.
class StateButton : public QPushButton {
public:
    StateButton(const QIcon& icon, const QString& label, QStyle::State forced)
        : QPushButton(icon, label), forced_(forced) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.state |= forced_;
        painter.drawControl(QStyle::CE_PushButton, option);
    }

private:
    QStyle::State forced_;
};

class StateToolButton : public QToolButton {
public:
    StateToolButton(const QIcon& icon, QStyle::State forced) : forced_(forced) { setIcon(icon); }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.state |= forced_;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

private:
    QStyle::State forced_;
};

class FocusedTextField : public SolvekTextField {
public:
    using SolvekTextField::SolvekTextField;

protected:
    SolvekStates currentStates() const override {
        return SolvekTextField::currentStates() | SolvekState::focused;
    }
};

QWidget* column(std::initializer_list<QWidget*> widgets, int spacing = 10) {
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets) {
        layout->addWidget(w);
    }
    return host;
}

QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 12,
             Qt::Alignment vertical = Qt::AlignVCenter) {
    auto* host = new QWidget;
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets) {
        layout->addWidget(w, 0, Qt::AlignLeft | vertical);
    }
    layout->addStretch(1);
    return host;
}

SolvekGlassPanel* section(const QString& title, QWidget* body, qreal radius = 34) {
    return new SolvekGlassPanel(column({text(title, SolvekTextRole::titleLarge), body}, 14),
                                QMarginsF(18, 18, 18, 18), radius);
}

QWidget* tokensSection() {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(18);
    layout->setVerticalSpacing(8);
    static const char* const names[] = {
        "backgroundStart", "backgroundEnd", "glassFill",    "glassHighlight", "hairline",
        "scrimFill",       "sheetFill",     "fieldFill",    "fieldFillDeep",  "pillStart",
        "pillEnd",         "textPrimary",   "textMuted",    "plateFill",      "accentFill",
        "accentSoft",      "raisedFill",    "outlineLight", "success",        "danger",
        "warning",         "neutral"};
    const SolvekShellTokens& tokens = SolvekShellTokens::dark();
    int i = 0;
    for (const auto field : SolvekShellTokens::fields()) {
        const QColor color = tokens.*field;
        auto* swatch = new QLabel;
        QPixmap pixmap(28, 28);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            // A checkerboard under the colour shows its transparency.
            for (int y = 0; y < 28; y += 7) {
                for (int x = 0; x < 28; x += 7) {
                    p.fillRect(x, y, 7, 7,
                               ((x + y) / 7) % 2 ? QColor(90, 90, 90) : QColor(150, 150, 150));
                }
            }
            p.fillRect(pixmap.rect(), color);
            p.setPen(QPen(QColor::fromRgba(0x40FFFFFF), 1));
            p.drawRect(QRectF(0.5, 0.5, 27, 27));
        }
        swatch->setPixmap(pixmap);
        const QString hex = QStringLiteral("0x%1")
                                .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                                .toUpper()
                                .replace(QStringLiteral("0X"), QStringLiteral("0x"));
        auto* cell = row(
            {swatch,
             column({text(QString::fromLatin1(names[i]), SolvekTextRole::labelLarge), caption(hex)},
                    0)},
            8);
        layout->addWidget(cell, i / 6, i % 6);
        ++i;
    }
    return grid;
}

QWidget* typeSection() {
    static const std::pair<const char*, SolvekTextRole> roles[] = {
        {"Display large 40", SolvekTextRole::displayLarge},
        {"Display medium 32", SolvekTextRole::displayMedium},
        {"Display small 24", SolvekTextRole::displaySmall},
        {"Headline small 20", SolvekTextRole::headlineSmall},
        {"Title large 17", SolvekTextRole::titleLarge},
        {"Title medium 15", SolvekTextRole::titleMedium},
        {"Body large 15 — Use your Orvaldmoor account", SolvekTextRole::bodyLarge},
        {"Body medium 14 — A VPN route is still active.", SolvekTextRole::bodyMedium},
        {"Body small 11", SolvekTextRole::bodySmall},
        {"Label large 12", SolvekTextRole::labelLarge},
        {"Label small 11 (default metrics)", SolvekTextRole::labelSmall},
    };
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const auto& [name, role] : roles) {
        layout->addWidget(text(QString::fromUtf8(name), role));
    }
    return host;
}

QWidget* buttonsSection() {
    struct StateColumn {
        const char* name;
        QStyle::State state;
        bool enabled;
    };
    const StateColumn states[] = {
        {"resting", QStyle::State_None, true},
        {"hovered", QStyle::State_MouseOver, true},
        {"focused", QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange, true},
        {"pressed", QStyle::State_Sunken, true},
        {"pressed + hovered", QStyle::State_Sunken | QStyle::State_MouseOver, true},
        {"disabled", QStyle::State_None, false},
    };
    struct Kind {
        const char* name;
        SolvekLiquidButtonVariant variant;
        SolvekIconKind icon;
        const char* label;
    };
    const Kind kinds[] = {
        {"filled", SolvekLiquidButtonVariant::filled, SolvekIconKind::power, "Connect"},
        {"outlined", SolvekLiquidButtonVariant::outlined, SolvekIconKind::password, "Password"},
        {"text", SolvekLiquidButtonVariant::text, SolvekIconKind::close, "Cancel"},
        {"icon", SolvekLiquidButtonVariant::icon, SolvekIconKind::refresh, ""},
    };
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(12);
    for (int c = 0; c < 6; ++c) {
        layout->addWidget(caption(QString::fromLatin1(states[c].name)), 0, c + 1);
    }
    for (int k = 0; k < 4; ++k) {
        layout->addWidget(text(QString::fromLatin1(kinds[k].name), SolvekTextRole::labelLarge),
                          k + 1, 0);
        for (int c = 0; c < 6; ++c) {
            QAbstractButton* button = nullptr;
            const QIcon icon = solvekIcon(kinds[k].icon);
            if (kinds[k].variant == SolvekLiquidButtonVariant::icon) {
                button = new StateToolButton(icon, states[c].state);
            } else {
                button =
                    new StateButton(icon, QString::fromLatin1(kinds[k].label), states[c].state);
                setSolvekButtonVariant(button, kinds[k].variant);
            }
            button->setEnabled(states[c].enabled);
            layout->addWidget(button, k + 1, c + 1, Qt::AlignLeft);
        }
    }
    return grid;
}

QPixmap menuPicture(QMenu* menu) {
    menu->ensurePolished();
    menu->adjustSize();
    return menu->grab();
}

QLabel* picture(const QPixmap& pixmap) {
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    return label;
}

QWidget* inputsSection() {
    auto* empty = new SolvekTextField({QStringLiteral("Email address"), {}});
    auto* filled = new SolvekTextField({QStringLiteral("Email address"), {}});
    filled->setText(QStringLiteral("ann@example.com"));
    auto* focused = new FocusedTextField({QStringLiteral("Password"), {}});
    focused->setMasked(true);
    focused->setText(QStringLiteral("secret"));
    auto* disabled = new SolvekTextField({QStringLiteral("Current password"), {}});
    disabled->setText(QStringLiteral("disabled"));
    disabled->setEnabled(false);
    for (SolvekTextField* field :
         {empty, filled, static_cast<SolvekTextField*>(focused), disabled}) {
        field->setFixedWidth(260);
    }
    using Field = SolvekSelectField<QString>;
    const std::vector<Field::Entry> roles = {{QStringLiteral("user"), QStringLiteral("User")},
                                             {QStringLiteral("admin"), QStringLiteral("Admin")}};
    auto* select = new Field(roles, {}, QStringLiteral("user"), {QStringLiteral("Role"), {}}, 320);
    auto* unset = new Field(roles, {}, std::nullopt, {QStringLiteral("Role"), {}}, 320);
    select->setFixedWidth(260);
    unset->setFixedWidth(260);

    auto* dropdown = new QMenu;
    setSolvekDropdownMenu(dropdown);
    dropdown->addAction(QStringLiteral("User"));
    dropdown->addAction(QStringLiteral("Admin"));
    // 320 wide like the select field's menu, plus the room its shadow takes.
    dropdown->ensurePolished();
    const QMargins shadow = dropdown->contentsMargins();
    dropdown->setFixedWidth(320 + shadow.left() + shadow.right());
    dropdown->setActiveAction(dropdown->actions().at(1));

    auto* regions = new QMenu;
    const QIcon selected = solvekIcon(SolvekIconKind::checkCircle, theme().colorScheme.primary);
    const QIcon other = solvekIcon(SolvekIconKind::emptyCircle);
    regions->addAction(selected, QStringLiteral("Frankfurt"));
    regions->addAction(other, QStringLiteral("Helsinki"));
    regions->addAction(other, QStringLiteral("Amsterdam (maintenance)"))->setEnabled(false);

    auto* checkOff = new QCheckBox(QStringLiteral("Unchecked"));
    auto* checkOn = new QCheckBox(QStringLiteral("Checked"));
    checkOn->setChecked(true);
    auto* checkDisabled = new QCheckBox(QStringLiteral("Disabled"));
    checkDisabled->setChecked(true);
    checkDisabled->setEnabled(false);

    auto* chip = new SolvekChip(QStringLiteral("Chip"));
    auto* chipOn = new SolvekChip(QStringLiteral("Selected chip"));
    chipOn->setChecked(true);

    return column(
        {row({column({caption(QStringLiteral("empty")), empty}),
              column({caption(QStringLiteral("with text")), filled}),
              column({caption(QStringLiteral("focused, masked")), focused}),
              column({caption(QStringLiteral("disabled")), disabled})}),
         row({column({caption(QStringLiteral("select field")), select}),
              column({caption(QStringLiteral("select field, no value")), unset}),
              column({caption(QStringLiteral("drop-down menu (320 wide, hovered item)")),
                      picture(menuPicture(dropdown))}),
              column({caption(QStringLiteral("pop-up menu")), picture(menuPicture(regions))})}),
         row({checkOff, checkOn, checkDisabled, chip, chipOn})},
        16);
}

QWidget* pillsSection() {
    auto* card = new SolvekCard;
    card->layout()->setContentsMargins(16, 12, 16, 12);
    card->layout()->addWidget(text(QStringLiteral("Card"), SolvekTextRole::titleMedium));

    auto* host = new QWidget;
    host->setFixedSize(420, 110);
    auto* note = text(QStringLiteral("Message bar host"), SolvekTextRole::bodySmall,
                      SolvekShellTokens::dark().textMuted);
    note->setParent(host);
    note->move(4, 4);
    SolvekMessageBar::show(host, QStringLiteral("Password updated."), std::chrono::hours(1));

    auto* inner = new SolvekGlassPanel(
        column(
            {row({new SolvekPill(QStringLiteral("Active")), new SolvekPill(QStringLiteral("Admin")),
                  new SolvekPill(QStringLiteral("This account"))},
                 8),
             text(QStringLiteral("ann@example.com"), SolvekTextRole::titleMedium),
             caption(QStringLiteral("Created 2024-03-07")),
             row({new SolvekFactPill(QStringLiteral("Status"), QStringLiteral("Active")),
                  new SolvekFactPill(QStringLiteral("Role"), QStringLiteral("Admin")),
                  new SolvekFactPill(QStringLiteral("Created"), QStringLiteral("2024-03-07"))},
                 8)}),
        QMarginsF(18, 18, 18, 18), 28);
    inner->setFixedWidth(470);

    return row({column({row({new SolvekPill(QStringLiteral("Users")),
                             new SolvekPill(QStringLiteral("User"))},
                            8),
                        caption(QStringLiteral("nested glass panel (radius 28)")), inner}),
                column({caption(QStringLiteral("card")), card,
                        caption(QStringLiteral("transient message bar")), host})},
               24, Qt::AlignTop);
}

QWidget* iconsSection() {
    const SolvekIconKind kinds[] = {
        SolvekIconKind::login,       SolvekIconKind::logout,        SolvekIconKind::power,
        SolvekIconKind::stop,        SolvekIconKind::password,      SolvekIconKind::admin,
        SolvekIconKind::globe,       SolvekIconKind::unfold,        SolvekIconKind::checkCircle,
        SolvekIconKind::emptyCircle, SolvekIconKind::addPerson,     SolvekIconKind::pause,
        SolvekIconKind::play,        SolvekIconKind::close,         SolvekIconKind::refresh,
        SolvekIconKind::info,        SolvekIconKind::arrowDropDown, SolvekIconKind::settings};
    auto* host = new QWidget;
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    for (SolvekIconKind kind : kinds) {
        auto* big = new QLabel;
        big->setPixmap(
            solvekIcon(kind, SolvekShellTokens::dark().textPrimary).pixmap(QSize(32, 32), 2.0));
        auto* small = new QLabel;
        small->setPixmap(solvekIcon(kind).pixmap(QSize(18, 18)));
        layout->addWidget(column({big, small}, 6));
    }
    auto* brand = new QLabel;
    brand->setPixmap(QPixmap::fromImage(brandMarkImage(96, 1.0)));
    auto* brandSmall = new QLabel;
    brandSmall->setPixmap(QPixmap::fromImage(brandMarkImage(48, 2.0)));
    auto* brandCompact = new QLabel;
    brandCompact->setPixmap(QPixmap::fromImage(brandMarkImage(40, 1.0)));
    layout->addSpacing(24);
    layout->addWidget(brand);
    layout->addWidget(brandSmall);
    layout->addWidget(brandCompact);
    layout->addStretch(1);
    return host;
}

QWidget* dialogSection() {
    auto* dialog = new SolvekDialog(QStringLiteral("Create user"));
    auto* email = new SolvekTextField({QStringLiteral("Email address"), {}});
    auto* password = new SolvekTextField({QStringLiteral("Temporary password"), {}});
    password->setMasked(true);
    password->setText(QStringLiteral("temporary"));
    using Field = SolvekSelectField<QString>;
    auto* role = new Field({{QStringLiteral("user"), QStringLiteral("User")},
                            {QStringLiteral("admin"), QStringLiteral("Admin")}},
                           {}, QStringLiteral("user"), {QStringLiteral("Role"), {}}, 320);
    auto* fields = column({email, password, role}, 14);
    fields->setFixedWidth(420);
    dialog->contentLayout()->addWidget(fields);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    setSolvekButtonVariant(cancel, SolvekLiquidButtonVariant::text);
    dialog->addAction(cancel);
    dialog->addAction(new QPushButton(QStringLiteral("Create")));
    dialog->ensurePolished();
    dialog->adjustSize();
    auto* label = picture(dialog->grab());
    delete dialog;
    return label;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GALLERY.png TAMREL.png\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    SolvekShellTheme::install();

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 28, 32, 32);
    layout->setSpacing(22);
    layout->addWidget(row(
        {picture(QPixmap::fromImage(brandMarkImage(48, 1.0))),
         column(
             {text(QStringLiteral("Tamrel shell theme"), SolvekTextRole::displaySmall),
              text(QStringLiteral(
                       "Tokens, type, controls and glass components in their interaction states."),
                   SolvekTextRole::bodyMedium, SolvekShellTokens::dark().textMuted)},
             2)}));
    layout->addWidget(section(QStringLiteral("Design tokens (dark set)"), tokensSection()));
    layout->addWidget(row({section(QStringLiteral("Type scale"), typeSection()),
                           section(QStringLiteral("Dialog"), dialogSection(), 28)},
                          22, Qt::AlignTop));
    layout->addWidget(
        section(QStringLiteral("Buttons: liquid surfaces by state"), buttonsSection()));
    layout->addWidget(
        section(QStringLiteral("Inputs, select field, menus, checkboxes, chips"), inputsSection()));
    layout->addWidget(section(QStringLiteral("Pills, fact pills, nested panel, card, message bar"),
                              pillsSection()));
    layout->addWidget(
        section(QStringLiteral("Icons (32 px at 2x, 18 px) and the brand mark"), iconsSection()));

    SolvekScaffoldBackground scaffold(page);
    scaffold.resize(1560, scaffold.sizeHint().height());
    scaffold.show();
    QApplication::processEvents();
    // The buttons' shadows take the forced states from the buttons' first paint.
    scaffold.grab();
    QApplication::processEvents();
    const QPixmap shot = scaffold.grab();
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (!brandMarkImage(256).save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
