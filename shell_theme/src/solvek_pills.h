/*
 * Two widgets whose texts are painted from a cached picture held per widget; the minimum size
 * equals the preferred one, so a layout that respects minimum hints does not squeeze the text.
 */
#pragma once

// Small gradient badges: SolvekPill shows one label, SolvekFactPill a caption over a value.

#include <QString>
#include <QWidget>

#include "solvek_paint_cache.h"

namespace tamrel {

class SolvekPill : public QWidget {
    Q_OBJECT

public:
    explicit SolvekPill(const QString& label, QWidget* parent = nullptr);

    QString label() const { return label_; }
    void setLabel(const QString& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPill(QPainter& painter);

    QString label_;
    SolvekCachedPicture picture_;
};

class SolvekFactPill : public QWidget {
    Q_OBJECT

public:
    SolvekFactPill(const QString& label, const QString& value, QWidget* parent = nullptr);

    QString label() const { return label_; }
    // The class offers no setter for either text, so showing another fact takes a new pill,
    // whereas SolvekPill can be given a new label.
    QString value() const { return value_; }
    // The caption as shown: the label in capitals.
    QString caption() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPill(QPainter& painter);

    QString label_;
    QString value_;
    // Held per pill, not shared, so two pills with equal texts still keep separate pictures.
    SolvekCachedPicture picture_;
};

}  // namespace tamrel
