#pragma once

#include <QLineEdit>
#include <QVariant>

#include <optional>

namespace zuva {

// A numeric input with a fixed number of decimal places. Its value is a number (or empty),
// shown in the user's locale without digit grouping; it takes what the user types as the
// program's number format reads it (NumberFormats::parseNumber: with or without grouping).
//
// The value follows every keystroke that leaves a number in the input. A text that is not a
// number when the input is left is refused: the message "'<text>' ist kein gültiger
// Gleitkommawert", and the value the input had before the typing began comes back, with the
// focus and the text selected for a new try.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueEdited USER true)
    Q_PROPERTY(int decimals READ decimals)
    Q_PROPERTY(bool emptyAllowed READ emptyAllowed WRITE setEmptyAllowed)
    Q_PROPERTY(bool displayOnly READ isDisplayOnly WRITE setDisplayOnly)

public:
    // For `decimals`: as many decimal places as the value needs, up to 15 significant digits
    // ("8,5", "994,5", "117"), for the calculator's inputs that no column fixes.
    static constexpr int GeneralFormat = -1;

    explicit NumberEdit(int decimals, QWidget *parent = nullptr);

    // A qlonglong with 0 decimal places, a double otherwise; an empty input gives a null value.
    // A number typed with more decimal places than the input has is cut to them toward zero,
    // the way the program turns every number into a whole one: "12,7" is 12 in an input
    // without decimals.
    QVariant value() const { return m_value; }
    // Shows the value; emits nothing, so a record filling its inputs hears no echo. While the
    // user types, the same value again leaves the typed text alone.
    void setValue(const QVariant &value);
    int decimals() const { return m_decimals; }

    // An input whose number a computation needs refuses an empty text like any other text that
    // is not a number. By default an emptied input is an empty value.
    void setEmptyAllowed(bool allowed) { m_emptyAllowed = allowed; }
    bool emptyAllowed() const { return m_emptyAllowed; }

    // Shown greyed, cannot be typed into, skipped by the tab key: for values the program derives.
    void setDisplayOnly(bool displayOnly);
    bool isDisplayOnly() const { return m_displayOnly; }

    // Takes the typed text as leaving the input would, and reports a refusal at once: for a
    // window about to store, or a dialog about to close, while this input still has the focus.
    // False if the text was refused (the previous value is back).
    bool commit();

    // The message for a text that is not a number.
    static QString refusalMessage(const QString &text);

signals:
    // The user changed the value by typing, or a refused text brought the previous one back.
    void valueEdited(const QVariant &value);
    // The user moved the focus to another input of the window (not to another window).
    void left();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void takeTypedText(const QString &text);
    // The value the text stands for; none when the input cannot take it.
    std::optional<QVariant> read(const QString &text) const;
    // Ends the typing: the value of the text, or the value from before the typing when the
    // text is refused (then false).
    bool finishTyping();
    void showValue();
    void reportRefusal(const QString &text);
    QString format(const QVariant &value) const;

    int m_decimals;
    QVariant m_value;
    // The value before the user began to type; it comes back when the text is refused.
    QVariant m_valueBeforeTyping;
    // The text was typed into since the input last showed its value.
    bool m_typing = false;
    bool m_emptyAllowed = true;
    bool m_displayOnly = false;
};

} // namespace zuva
