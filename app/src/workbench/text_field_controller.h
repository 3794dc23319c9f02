#pragma once

// The text of one input field, owned by the controller and shown by a widget. The widget writes
// what the user types; the controller reads it and may clear or fill it.

#include <QObject>
#include <QString>

namespace tamrel {

class TextFieldController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QString& text() const { return text_; }
    void setText(const QString& text) {
        if (text == text_)
            return;
        text_ = text;
        emit textChanged(text_);
    }
    void clear() { setText(QString()); }

signals:
    void textChanged(const QString& text);

private:
    QString text_;
};

}  // namespace tamrel
