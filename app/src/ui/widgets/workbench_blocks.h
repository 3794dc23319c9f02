#pragma once

// Small building blocks that the main screen's cards and the account dialogs share: the page
// panel, the status note, the section title, the settings field bound to a controller's text,
// buttons, a progress spinner, an eliding label and a row that wraps. Internal to the
// application's screens.

#include <QLabel>
#include <QLayout>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "solvek_glass_panel.h"
#include "solvek_icons.h"
#include "solvek_liquid_button_surface.h"
#include "solvek_text_field.h"
#include "solvek_text_theme.h"
#include "workbench/text_field_controller.h"

class QTextLayout;
class QTimer;

namespace tamrel::ui {

// Below this window width the screen uses its compact layout.
inline constexpr int kCompactBreakpoint = 700;

// Gives the label the font and colour of a text style (the style's own colour unless told).
void applyTextStyle(QLabel* label, const SolvekTextStyle& style, const QColor& color = {});
// A label in one of the theme's text roles.
QLabel* styledLabel(const QString& text, SolvekTextRole role, const QColor& color = {},
                    QWidget* parent = nullptr);

// A push button of the given kind with an icon; its accessible name is its text.
QPushButton* makeButton(SolvekIconKind icon, const QString& text, SolvekLiquidButtonVariant variant,
                        QWidget* parent = nullptr);

// Enables or disables an action control. A focused control that is disabled would hand the
// focus to the next field with all its text selected, where the next keystroke replaces it;
// instead the focus is parked and comes back when the control is enabled again.
void setActionEnabled(QWidget* control, bool enabled);

// The card surface of the main screen: the shell's glass panel, padded 18 on all sides, with
// rounder corners in the wide layout.
class GlassPanel : public SolvekGlassPanel {
    Q_OBJECT
public:
    static constexpr qreal kCompactRadius = 28;
    static constexpr qreal kWideRadius = 34;

    explicit GlassPanel(QWidget* child, bool compact, QWidget* parent = nullptr);
    void setCompact(bool compact);
};

// Text that wraps over as many lines as it needs, at word boundaries where it can and anywhere
// inside a word too long for one line (a long e-mail address).
class WrappingText : public QWidget {
    Q_OBJECT
public:
    explicit WrappingText(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setStyle(const SolvekTextStyle& style, const QColor& color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out at the width and returns its height.
    qreal lay(QTextLayout& layout, qreal width) const;

    QString text_;
    QColor color_;
};

// An information icon followed by a text that wraps over as many lines as it needs, in a
// rounded, bordered box.
class StatusNote : public QWidget {
    Q_OBJECT
public:
    explicit StatusNote(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setCompact(bool compact);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* icon_;
    WrappingText* label_;
};

// A bold headline over a subtitle in the secondary text colour.
class SectionTitle : public QWidget {
    Q_OBJECT
public:
    SectionTitle(const QString& title, const QString& subtitle, bool compact,
                 QWidget* parent = nullptr);
    void setCompact(bool compact);

private:
    QLabel* title_;
    QLabel* subtitle_;
};

enum class KeyboardType { text, email };

// A single-line text field with a floating label. Bound to a controller's text when given one:
// typing writes the controller, and the controller's changes show in the field. A masked field
// shows "•" for every character and turns off the input method's corrections.
class SettingsField : public SolvekTextField {
    Q_OBJECT
public:
    SettingsField(TextFieldController* controller, const QString& label,
                  KeyboardType keyboard = KeyboardType::text, bool masked = false,
                  QWidget* parent = nullptr);
};

// A small circular progress spinner; it turns only while shown.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSpinner(int diameter, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int diameter_;
    int angle_ = 0;
    QTimer* timer_;
};

// A one-line label that cuts its text with an ellipsis when it does not fit.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString fullText_;
};

// Lays its items out in rows, left to right, starting a new row when the next item does not fit.
class WrapLayout : public QLayout {
public:
    explicit WrapLayout(int spacing, QWidget* parent = nullptr);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int gap_;
};

}  // namespace tamrel::ui
