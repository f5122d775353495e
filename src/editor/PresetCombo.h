#pragma once

#include <QComboBox>
#include <QStringList>
#include <QVariant>

namespace zuva {

class DatasetRecord;
class PresetQuery;

// The drop-down left of an input that offers the preset values of the input's column: it shows
// which preset the column's value equals, writes a chosen preset into the column, clears the
// column for a typed text that names no preset, and gives new datasets the column's default.
// A column without presets has no use for it: the combo hides itself for the window's lifetime.
class PresetCombo : public QComboBox
{
    Q_OBJECT

public:
    PresetCombo(DatasetRecord &record, const QString &column, QWidget *parent = nullptr);

    const QString &column() const { return m_column; }
    // The preset values, parallel to the items (item i describes value i).
    const QStringList &values() const { return m_values; }
    // The description of the column's default preset; empty without one.
    const QString &defaultDescription() const { return m_default; }
    // Whether the column has presets: otherwise the combo stays hidden and does nothing.
    bool hasPresets() const { return m_hasPresets; }
    bool isPrepared() const { return m_prepared; }

    // Reads the presets of `table`.`column` once; later calls do nothing.
    void Init(PresetQuery &query, const QString &table);
    // Shows the description of the preset whose value equals the column's value, or nothing.
    void AfterScroll();
    // Writes the default preset into the column (the record must be in edit or insert state);
    // returns whether it wrote one.
    bool AfterInsert();

    // The value a preset text stands for, in the column's type (a whole number for INTEGER
    // columns); a text that is no number stays a text.
    static QVariant presetValue(const QString &column, const QString &text);
    // Whether a column value equals a preset text: as numbers where both are numbers, so that
    // 12,5 typed, 12.5 stored and "12.50" in the presets match; otherwise as texts, ignoring case.
    static bool matches(const QVariant &columnValue, const QString &presetText);

    // Opens the list as wide as its longest description; the combo keeps its width.
    void showPopup() override;

signals:
    // The user chose a preset or typed a text, and the column now holds its value (or nothing).
    void columnEdited(const QString &column);

private:
    // The user typed or chose: the column takes the value of the preset the text names, or nothing.
    void Change(const QString &text);
    int findDescription(const QString &text) const;
    void showText(const QString &text);

    DatasetRecord &m_record;
    QString m_column;
    QStringList m_values;
    QString m_default;
    bool m_prepared = false;
    bool m_hasPresets = false;
    // Set while the combo writes the user's choice, so that the record's echo does not wipe
    // the text the user is typing.
    bool m_writing = false;
};

} // namespace zuva
