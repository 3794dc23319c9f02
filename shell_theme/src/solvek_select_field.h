#pragma once

// A drop-down form field: the closed field shows the chosen entry with the input look; a click
// (or Space, Enter, Up, Down) opens a menu with one item per entry. Choosing an item shows it
// and reports its value.

#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "solvek_input_decoration.h"
#include "solvek_paint_cache.h"

namespace tamrel {

template <typename T>
struct SolvekSelectEntry {
    T value;
    QString label;
};

// The part of the field that does not depend on the value type: labels and the chosen index.
class SolvekSelectFieldBase : public QWidget {
    Q_OBJECT

public:
    SolvekSelectFieldBase(QStringList labels, int currentIndex, SolvekInputDecoration decoration,
                          qreal menuSize, QWidget* parent);

    int currentIndex() const { return current_; }
    QString currentLabel() const;
    const QStringList& labels() const { return labels_; }
    qreal menuSize() const { return menuSize_; }

    // Opens the menu under the field; its width is the menu size when one is given, else the
    // field's width.
    void openMenu();
    // The open menu, or null.
    QMenu* menu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Called after the user chose the entry at index (also when it was already the chosen one).
    virtual void entryChosen(int index) = 0;
    virtual SolvekStates currentStates() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int index);
    void paintField(QPainter& painter, SolvekStates states);

    QStringList labels_;
    int current_;
    SolvekInputDecoration decoration_;
    qreal menuSize_;
    QPointer<QMenu> menu_;
    SolvekCachedPicture picture_;
};

template <typename T>
class SolvekSelectField : public SolvekSelectFieldBase {
public:
    using Entry = SolvekSelectEntry<T>;

    SolvekSelectField(std::vector<Entry> entries, std::function<void(const T&)> onChanged,
                      std::optional<T> value, SolvekInputDecoration decoration, qreal menuSize,
                      QWidget* parent = nullptr)
        : SolvekSelectFieldBase(labelsOf(entries), indexOf(entries, value), std::move(decoration),
                                menuSize, parent),
          entries_(std::move(entries)),
          onChanged_(std::move(onChanged)) {}

    // The chosen entry's value; none when the field started without a matching value and
    // nothing has been chosen since.
    std::optional<T> value() const {
        const int index = currentIndex();
        if (index < 0) {
            return std::nullopt;
        }
        return entries_[static_cast<std::size_t>(index)].value;
    }

protected:
    void entryChosen(int index) override {
        if (onChanged_) {
            onChanged_(entries_[static_cast<std::size_t>(index)].value);
        }
    }

private:
    static QStringList labelsOf(const std::vector<Entry>& entries) {
        QStringList labels;
        for (const Entry& entry : entries) {
            labels.append(entry.label);
        }
        return labels;
    }

    static int indexOf(const std::vector<Entry>& entries, const std::optional<T>& value) {
        if (!value) {
            return -1;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].value == *value) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::vector<Entry> entries_;
    std::function<void(const T&)> onChanged_;
};

}  // namespace tamrel
