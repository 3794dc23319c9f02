#pragma once

// The theme's remaining standard surfaces as widgets: card, chip, the transient message bar and
// the dialog body.

#include <QAbstractButton>
#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <chrono>

class QBoxLayout;
class QLabel;

namespace tamrel {

// A rounded, bordered card around its content (no outer margin).
class SolvekCard : public QWidget {
    Q_OBJECT

public:
    explicit SolvekCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A small checkable label; checked is its selected state.
class SolvekChip : public QAbstractButton {
    Q_OBJECT

public:
    explicit SolvekChip(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A short message that floats above the bottom of its host widget and goes away by itself. It
// wraps over at most three lines, the last cut with "…" when the text goes on, so that a long
// message never covers its host; the lines are laid out once for each width.
class SolvekMessageBar : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultDuration{4000};
    static constexpr int kMostLines = 3;

    // Shows text over host, replacing a message the host still shows, and returns the bar (it
    // deletes itself when its time is up).
    static SolvekMessageBar* show(QWidget* host, const QString& text,
                                  std::chrono::milliseconds duration = kDefaultDuration);

    QString text() const { return text_; }
    // The lines shown at the bar's width.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SolvekMessageBar(QWidget* host, const QString& text);
    void place();
    // The lines of the text within `width` (the bar's width less its padding).
    const QStringList& linesAt(int width) const;

    QString text_;
    mutable int linesWidth_ = -1;
    mutable QStringList lines_;
};

// A frameless dialog on the theme's translucent, rounded dialog body: a title, a content area
// and a row of actions at the end.
class SolvekDialog : public QDialog {
    Q_OBJECT

public:
    explicit SolvekDialog(const QString& title, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QBoxLayout* contentLayout() const { return content_; }
    // Appends a button to the action row.
    void addAction(QAbstractButton* button);
    using QWidget::addAction;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QBoxLayout* content_;
    QBoxLayout* actions_;
};

}  // namespace tamrel
