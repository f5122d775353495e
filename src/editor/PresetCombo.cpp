#include "PresetCombo.h"

#include "DatasetRecord.h"
#include "FieldTable.h"
#include "NamedComboBox.h"
#include "PresetQuery.h"
#include "UserMessages.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace zuva {

namespace {

// Preset values are stored with a decimal point; older data may carry a decimal comma.
std::optional<double> presetNumber(QString text)
{
    text = text.trimmed();
    if (!text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> columnNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        return presetNumber(value.toString());
    }
}

} // namespace

PresetCombo::PresetCombo(DatasetRecord &record, const QString &column, QWidget *parent)
    : QComboBox(parent), m_record(record), m_column(column)
{
    // Read by its caption ("Gesamtfläche (m2): Vorgabewert"), with the chosen description as its value.
    nameComboBoxesByCaption();
    setEditable(true);
    // A typed text is looked up, never added to the presets.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // All combos have one width, so that the inputs right of them stand in line; the list
    // opens as wide as its longest description.
    setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 13 + 24);
    // A hidden combo keeps its place, so that the inputs of a block stay in line.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setObjectName(QStringLiteral("Vorgabe_") + column);
    connect(this, &QComboBox::editTextChanged, this, &PresetCombo::Change);
    // The closed combo shows the beginning of a long description; its tooltip all of it,
    // whether the user chose it, typed it or the dataset holds it.
    connect(this, &QComboBox::editTextChanged, this, &QWidget::setToolTip);
}

void PresetCombo::showPopup()
{
    QComboBox::showPopup();
    // The list opens as wide as its longest description, whatever the combo's own width; it
    // grows to the right and stays on the screen.
    QWidget *popup = view()->window();
    if (popup == this->window())
        return;
    const int frame = popup->width() - view()->viewport()->width();
    const int wanted = view()->sizeHintForColumn(0) + frame;
    if (popup->width() >= wanted)
        return;
    QRect placed = popup->geometry();
    placed.setWidth(wanted);
    if (const QScreen *shown = popup->screen()) {
        const QRect room = shown->availableGeometry();
        if (placed.right() > room.right())
            placed.moveRight(room.right());
        if (placed.left() < room.left())
            placed.moveLeft(room.left());
    }
    popup->setGeometry(placed);
}

void PresetCombo::Init(PresetQuery &query, const QString &table)
{
    if (m_prepared)
        return;
    {
        const QSignalBlocker blocker(this);
        clear();
        m_values.clear();
        m_default.clear();
        setEditText(QString());
        for (const PresetQuery::Preset &preset : query.presets(table, m_column)) {
            addItem(preset.description);
            m_values << preset.value;
            // Of several defaults the last one counts.
            if (preset.isDefault)
                m_default = preset.description;
        }
        setCurrentIndex(-1);
        setEditText(QString());
    }
    m_hasPresets = count() > 0;
    setVisible(m_hasPresets);
    m_prepared = true;
}

void PresetCombo::showText(const QString &text)
{
    const QSignalBlocker blocker(this);
    const int index = findDescription(text);
    setCurrentIndex(index);
    setEditText(text);
    // A long description shows its beginning; the tooltip has all of it.
    lineEdit()->setCursorPosition(0);
    setToolTip(text);
}

void PresetCombo::AfterScroll()
{
    if (!m_hasPresets || m_writing)
        return;
    const QVariant value = m_record.state() == DatasetRecord::State::Inactive ? QVariant() : m_record.value(m_column);
    QString text;
    if (!value.isNull()) {
        for (int i = 0; i < m_values.size(); ++i) {
            if (matches(value, m_values.at(i))) {
                text = itemText(i);
                break;
            }
        }
    }
    if (text != currentText() || currentIndex() != findDescription(text))
        showText(text);
}

bool PresetCombo::AfterInsert()
{
    if (!m_hasPresets)
        return false;
    showText(m_default);
    if (m_default.isEmpty())
        return false;
    const int index = findDescription(m_default);
    m_record.setValue(m_column, presetValue(m_column, m_values.at(index)));
    return true;
}

int PresetCombo::findDescription(const QString &text) const
{
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void PresetCombo::Change(const QString &text)
{
    if (!m_hasPresets || m_record.state() == DatasetRecord::State::Inactive)
        return;
    const int index = findDescription(text);
    m_writing = true;
    try {
        m_record.setValue(m_column, index >= 0 ? presetValue(m_column, m_values.at(index)) : QVariant());
    } catch (const std::exception &error) {
        m_writing = false;
        UserMessages::error(this, QString::fromStdString(error.what()));
        return;
    }
    m_writing = false;
    emit columnEdited(m_column);
}

QVariant PresetCombo::presetValue(const QString &column, const QString &text)
{
    const std::optional<double> number = presetNumber(text);
    if (!number)
        return text.isEmpty() ? QVariant() : QVariant(text);
    if (isIntegerColumn(column))
        return QVariant(static_cast<qlonglong>(std::llround(*number)));
    return QVariant(*number);
}

bool PresetCombo::matches(const QVariant &columnValue, const QString &presetText)
{
    if (columnValue.isNull())
        return false;
    const std::optional<double> stored = columnNumber(columnValue);
    const std::optional<double> preset = presetNumber(presetText);
    if (stored && preset) {
        // Both came from the same decimal text, or the value was typed as one: equal doubles.
        // The tolerance only forgives the last bit of a value that went through arithmetic.
        return std::abs(*stored - *preset) <= 1e-12 * std::max(1.0, std::abs(*preset));
    }
    return columnValue.toString().trimmed().compare(presetText.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace zuva
