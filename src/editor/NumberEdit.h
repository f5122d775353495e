#pragma once

#include <QLineEdit>
#include <QVariant>

namespace zuva {

// A numeric input with a fixed number of decimal places. Its value is a number (or empty),
// shown in the user's locale; the record it is bound to only ever sees the typed value.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue USER true)
    Q_PROPERTY(int decimals READ decimals)

public:
    explicit NumberEdit(int decimals, QWidget *parent = nullptr);

    // A qlonglong with 0 decimal places, a double otherwise; an empty input gives a null value.
    QVariant value() const { return m_value; }
    // Shows the value; emits nothing, so a record filling its inputs hears no echo.
    void setValue(const QVariant &value);
    int decimals() const { return m_decimals; }

signals:
    // The user changed the value by typing.
    void valueEdited(const QVariant &value);
    // The user moved the focus to another input of the window (not to another window).
    void left();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void takeTypedText(const QString &text);
    QString format(const QVariant &value) const;
    QLocale inputLocale() const;

    int m_decimals;
    QVariant m_value;
};

} // namespace zuva
