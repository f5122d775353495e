#include "FieldForm.h"

#include "DatasetRecord.h"
#include "DerivedFields.h"
#include "NumberEdit.h"
#include "PresetCombo.h"
#include "PresetQuery.h"
#include "UserMessages.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <exception>

namespace zuva {

namespace {

// Grid columns of a block: caption, then combo and input of slot 0, combo and input of slot 1,
// then whatever the row carries at its end (a button).
constexpr int CaptionColumn = 0;
constexpr int ExtraColumn = 5;
// A block's columns and the gap column after it.
constexpr int BlockColumns = 7;
int comboColumn(int slot)
{
    return 1 + 2 * slot;
}
int inputColumn(int slot)
{
    return 2 + 2 * slot;
}

// Read-only inputs are greyed and skipped by the tab key, so the eye and the keyboard both
// pass over what the user cannot change.
void makeReadOnly(QLineEdit *input)
{
    input->setReadOnly(true);
    input->setFocusPolicy(Qt::NoFocus);
    QPalette colours = input->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    input->setPalette(colours);
}

// Values of one column are the same when both are empty or both hold the same number or text.
bool sameValue(const QVariant &shown, const QVariant &stored)
{
    if (shown.isNull() || stored.isNull())
        return shown.isNull() == stored.isNull();
    bool shownIsNumber = false;
    bool storedIsNumber = false;
    const double a = shown.toDouble(&shownIsNumber);
    const double b = stored.toDouble(&storedIsNumber);
    if (shownIsNumber && storedIsNumber)
        return a == b;
    return shown.toString() == stored.toString();
}

} // namespace

FieldForm::FieldForm(DatasetRecord &record, QWidget *owner) : QObject(owner), m_record(record)
{
    const std::vector<EditorField> &fields = editorFields();
    m_entries.reserve(fields.size());
    for (const EditorField &field : fields)
        createEntry(field, owner);
    connect(&m_record, &DatasetRecord::fieldChanged, this, &FieldForm::showColumn);
    connect(&m_record, &DatasetRecord::loaded, this, &FieldForm::showAll);
}

void FieldForm::createEntry(const EditorField &field, QWidget *owner)
{
    const QString column = QString::fromUtf8(field.column);
    const QString name = accessibleFieldName(field);
    Entry entry{&field, nullptr, nullptr};

    if (field.preset) {
        entry.combo = new PresetCombo(m_record, column, owner);
        // The combo and the input beside it share a caption; a screen reader tells them apart.
        const QString presetName = accessiblePresetName(field);
        entry.combo->setAccessibleName(presetName);
        entry.combo->setAccessibleDescription(column);
        // The text box inside the combo is the combo's own text: it goes by the same name.
        entry.combo->lineEdit()->setAccessibleName(presetName);
        m_combos << entry.combo;
        connect(entry.combo, &PresetCombo::columnEdited, this, &FieldForm::columnEdited);
    }

    if (field.kind == FieldKind::Number) {
        auto *number = new NumberEdit(field.decimals, owner);
        number->setEmptyAllowed(!DerivedFields::needsNumber(column));
        // Room for "999.999,99": every number input has the same width, so blocks line up.
        number->setFixedWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("999.999,99")) + 14);
        if (!field.readOnly) {
            connect(number, &NumberEdit::valueEdited, this, [this, column](const QVariant &value) {
                try {
                    m_record.setValue(column, value);
                } catch (const std::exception &error) {
                    UserMessages::error(qobject_cast<QWidget *>(parent()), QString::fromStdString(error.what()));
                    return;
                }
                emit columnEdited(column);
            });
            connect(number, &NumberEdit::left, this, [this, column] { emit inputLeft(column); });
        }
        entry.input = number;
    } else {
        auto *text = new QLineEdit(owner);
        if (!field.readOnly) {
            connect(text, &QLineEdit::textEdited, this, [this, column](const QString &typed) {
                try {
                    // An emptied text leaves the column empty, not holding an empty text.
                    m_record.setValue(column, typed.isEmpty() ? QVariant() : QVariant(typed));
                } catch (const std::exception &error) {
                    UserMessages::error(qobject_cast<QWidget *>(parent()), QString::fromStdString(error.what()));
                    return;
                }
                emit columnEdited(column);
            });
        }
        entry.input = text;
    }
    entry.input->setObjectName(column);
    entry.input->setAccessibleName(name);
    entry.input->setAccessibleDescription(column);
    entry.input->setToolTip(column);
    if (field.readOnly) {
        if (auto *number = qobject_cast<NumberEdit *>(entry.input))
            number->setDisplayOnly(true);
        else
            makeReadOnly(entry.input);
    }

    m_byColumn[column] << static_cast<int>(m_entries.size());
    m_entries.push_back(entry);
}

QWidget *FieldForm::buildPanel(EditorPage page, const QString &panel, QWidget *parent)
{
    QWidget *box = nullptr;
    if (panelShowsTitle(panel)) {
        auto *group = new QGroupBox(panel, parent);
        group->setAccessibleName(panel);
        box = group;
    } else {
        auto *frame = new QFrame(parent);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setAccessibleName(panel);
        box = frame;
    }
    const QStringList headings = panelHeadings(panel);
    const int firstRow = headings.isEmpty() ? 0 : 1;

    // One grid for the whole panel, the blocks side by side in it, so that the rows of the left
    // and the right block stand at the same height.
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    int blocks = 0;
    for (Entry &entry : m_entries) {
        const EditorField &field = *entry.field;
        if (field.page != page || QString::fromUtf8(field.panel) != panel)
            continue;
        const int offset = field.block * BlockColumns;
        while (blocks <= field.block) {
            for (int slot = 0; slot < headings.size(); ++slot) {
                auto *heading = new QLabel(headings.at(slot), box);
                grid->addWidget(heading, 0, blocks * BlockColumns + comboColumn(slot), 1, 2, Qt::AlignLeft | Qt::AlignBottom);
            }
            if (blocks > 0)
                grid->setColumnMinimumWidth(blocks * BlockColumns - 1, 18);
            ++blocks;
        }
        const int row = firstRow + field.row;
        if (field.slot == 0) {
            entry.caption = new QLabel(QString::fromUtf8(field.caption), box);
            entry.caption->setBuddy(entry.combo != nullptr ? static_cast<QWidget *>(entry.combo) : entry.input);
            grid->addWidget(entry.caption, row, offset + CaptionColumn);
        }
        if (entry.combo != nullptr)
            grid->addWidget(entry.combo, row, offset + comboColumn(field.slot));
        grid->addWidget(entry.input, row, offset + inputColumn(field.slot));
        entry.grid = grid;
        entry.gridRow = row;
        entry.gridOffset = offset;
    }
    // What the panel does not need stays empty at its right end.
    grid->setColumnStretch(blocks * BlockColumns, 1);
    return box;
}

void FieldForm::addToRow(EditorPage page, const QString &column, QWidget *widget)
{
    const Entry *entry = find(page, column);
    if (entry == nullptr || entry->grid == nullptr)
        return;
    entry->grid->addWidget(widget, entry->gridRow, entry->gridOffset + ExtraColumn, Qt::AlignLeft);
}

const FieldForm::Entry *FieldForm::find(EditorPage page, const QString &column) const
{
    for (const int index : m_byColumn.value(column)) {
        const Entry &entry = m_entries.at(static_cast<std::size_t>(index));
        if (entry.field->page == page)
            return &entry;
    }
    return nullptr;
}

QLineEdit *FieldForm::input(EditorPage page, const QString &column) const
{
    const Entry *entry = find(page, column);
    return entry != nullptr ? entry->input : nullptr;
}

QWidget *FieldForm::caption(EditorPage page, const QString &column) const
{
    const Entry *entry = find(page, column);
    return entry != nullptr ? entry->caption : nullptr;
}

PresetCombo *FieldForm::combo(const QString &column) const
{
    for (const int index : m_byColumn.value(column)) {
        if (PresetCombo *found = m_entries.at(static_cast<std::size_t>(index)).combo)
            return found;
    }
    return nullptr;
}

void FieldForm::InitVorgabewerte(PresetQuery &query)
{
    static const QString Table = QStringLiteral("ZUVA");
    for (PresetCombo *combo : std::as_const(m_combos))
        combo->Init(query, Table);
}

void FieldForm::showEntry(const Entry &entry)
{
    const QString column = QString::fromUtf8(entry.field->column);
    const QVariant value = m_record.state() == DatasetRecord::State::Inactive ? QVariant() : m_record.value(column);
    if (auto *number = qobject_cast<NumberEdit *>(entry.input)) {
        // The input the user types into already shows what it wrote; setting it again would
        // reformat the half-typed text under the user's fingers.
        if (!sameValue(number->value(), value))
            number->setValue(value);
    } else {
        const QString text = value.isNull() ? QString() : value.toString();
        if (entry.input->text() != text) {
            const QSignalBlocker blocker(entry.input);
            entry.input->setText(text);
            entry.input->setCursorPosition(0);
        }
    }
    if (entry.combo != nullptr)
        entry.combo->AfterScroll();
}

void FieldForm::showColumn(const QString &column)
{
    for (const int index : m_byColumn.value(column))
        showEntry(m_entries.at(static_cast<std::size_t>(index)));
}

void FieldForm::showAll()
{
    for (const Entry &entry : m_entries)
        showEntry(entry);
}

} // namespace zuva
