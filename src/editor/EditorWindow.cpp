#include "EditorWindow.h"

#include "AboutDialog.h"
#include "DatasetRoutines.h"
#include "Help.h"
#include "NumberEdit.h"
#include "StartUpScreen.h"
#include "UserMessages.h"
#include "ZuvaLogo.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace zuva {

namespace {

const QString ColumnId = QStringLiteral("ID");
const QString ColumnPg = QStringLiteral("PG");
const QString ColumnPgName = QStringLiteral("PG_Name");
const QString ColumnDescription = QStringLiteral("Beschreibung");
const QString ColumnProject = QStringLiteral("Projekt");
const QString ColumnReferenceYear = QStringLiteral("Bezugsjahr");

const char *const TabCaptions[] = {
    "Baugebiet/Bebauung", "techn. Infrastruktur", "Besiedelung",       "Grundsteuer",
    "soz. Infrastruktur", "Finanzierung",         "Auswertung Finanz", "Auswertung Bevölk.",
};

QString spokenCaption(QString caption)
{
    caption.remove(QLatin1Char('&'));
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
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

QLabel *captionFor(const QString &caption, QWidget *input, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(input);
    return label;
}

QPushButton *captionButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setAccessibleName(spokenCaption(caption));
    button->setAutoDefault(false);
    return button;
}

} // namespace

EditorWindow::EditorWindow(SqlDatabase &user, SqlDatabase &master) : m_user(user), m_master(master)
{
    // Preparing a window reads preset values for every input, which takes a moment: the
    // start-up picture shows meanwhile.
    StartUpScreen startUp;
    startUp.showNow();

    setWindowTitle(QStringLiteral("ZUVA - Lumora: Datensatz bearbeiten"));
    m_record = new DatasetRecord(m_user, this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createHeader());
    m_tabs = createTabs();
    layout->addWidget(m_tabs, 1);
    layout->addWidget(createButtons());

    // The tabs fill up with the inputs of the dataset; the window opens large enough for them.
    resize(980, 700);

    connect(m_record, &DatasetRecord::fieldChanged, this, &EditorWindow::showValue);
    connect(m_record, &DatasetRecord::loaded, this, &EditorWindow::showAllValues);
    showAllValues();
}

EditorWindow::~EditorWindow() = default;

QWidget *EditorWindow::createHeader()
{
    auto *panel = new QWidget(this);

    auto *id = new QLineEdit(panel);
    auto *pgName = new QLineEdit(panel);
    auto *description = new QLineEdit(panel);
    auto *project = new QLineEdit(panel);
    auto *referenceYear = new QLineEdit(panel);
    m_pg = new NumberEdit(0, panel);

    id->setAccessibleName(QStringLiteral("ID"));
    m_pg->setAccessibleName(QStringLiteral("PG"));
    pgName->setAccessibleName(QStringLiteral("PG_Name"));
    description->setAccessibleName(QStringLiteral("Beschreibung"));
    project->setAccessibleName(QStringLiteral("Projekt"));
    referenceYear->setAccessibleName(QStringLiteral("Bezugsj."));
    for (QLineEdit *input : {id, pgName, referenceYear})
        makeReadOnly(input);
    id->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for a municipality number of seven digits and a long municipality name.
    m_pg->setMinimumWidth(m_pg->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    pgName->setMinimumWidth(pgName->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 30);
    referenceYear->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_inputs.insert(ColumnId, id);
    m_inputs.insert(ColumnPg, m_pg);
    m_inputs.insert(ColumnPgName, pgName);
    m_inputs.insert(ColumnDescription, description);
    m_inputs.insert(ColumnProject, project);
    m_inputs.insert(ColumnReferenceYear, referenceYear);

    connect(m_pg, &NumberEdit::valueEdited, this, [this](const QVariant &value) {
        m_columnBeingTyped = ColumnPg;
        try {
            m_record->setValue(ColumnPg, value);
            m_pgTyped = true;
        } catch (const std::exception &error) {
            reportError(error);
        }
        m_columnBeingTyped.clear();
    });
    connect(m_pg, &NumberEdit::left, this, &EditorWindow::municipalityNumberLeft);
    bindText(description, ColumnDescription);
    bindText(project, ColumnProject);

    auto *grid = new QGridLayout();
    grid->addWidget(captionFor(QStringLiteral("ID:"), id, panel), 0, 0);
    grid->addWidget(id, 0, 1);
    grid->addWidget(captionFor(QStringLiteral("PG/PG_Name:"), m_pg, panel), 0, 2);
    auto *pgRow = new QHBoxLayout();
    pgRow->addWidget(m_pg);
    pgRow->addWidget(pgName, 1);
    grid->addLayout(pgRow, 0, 3);
    grid->addWidget(captionFor(QStringLiteral("Beschreibung:"), description, panel), 1, 0);
    grid->addWidget(description, 1, 1, 1, 3);
    grid->addWidget(captionFor(QStringLiteral("Projekt:"), project, panel), 2, 0);
    grid->addWidget(project, 2, 1);
    grid->addWidget(captionFor(QStringLiteral("Bezugsj.:"), referenceYear, panel), 2, 2);
    grid->addWidget(referenceYear, 2, 3, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);

    auto *logo = new QLabel(panel);
    logo->setPixmap(ZuvaLogo::pixmap());
    logo->setAccessibleName(QStringLiteral("Logo"));

    auto *row = new QHBoxLayout(panel);
    row->addLayout(grid, 1);
    row->addWidget(logo, 0, Qt::AlignRight | Qt::AlignVCenter);
    return panel;
}

QTabWidget *EditorWindow::createTabs()
{
    auto *tabs = new QTabWidget(this);
    tabs->setAccessibleName(QStringLiteral("Registerkarten"));
    for (const char *caption : TabCaptions) {
        auto *page = new QWidget(tabs);
        page->setAccessibleName(QString::fromUtf8(caption));
        tabs->addTab(page, QString::fromUtf8(caption));
    }
    return tabs;
}

QWidget *EditorWindow::createButtons()
{
    auto *bar = new QWidget(this);
    auto *about = captionButton(QStringLiteral("Info..."), bar);
    auto *help = captionButton(QStringLiteral("Hilfe..."), bar);
    auto *cancel = captionButton(QStringLiteral("Abbrechen"), bar);
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    auto *save = captionButton(QStringLiteral("Speichern und Schließen"), bar);
    save->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    QFont bold = save->font();
    bold.setBold(true);
    save->setFont(bold);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(about);
    row->addWidget(help);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(save);

    connect(about, &QPushButton::clicked, this, [this] {
        AboutDialog dialog(this);
        dialog.exec();
    });
    connect(help, &QPushButton::clicked, this, [this] { openManual(this); });
    connect(cancel, &QPushButton::clicked, this, &EditorWindow::cancelAndClose);
    connect(save, &QPushButton::clicked, this, &QWidget::close);
    return bar;
}

void EditorWindow::bindText(QLineEdit *input, const QString &column)
{
    connect(input, &QLineEdit::textEdited, this, [this, column](const QString &text) {
        m_columnBeingTyped = column;
        try {
            // An emptied text input leaves the column empty, not holding an empty text.
            m_record->setValue(column, text.isEmpty() ? QVariant() : QVariant(text));
        } catch (const std::exception &error) {
            reportError(error);
        }
        m_columnBeingTyped.clear();
    });
}

void EditorWindow::showValue(const QString &column)
{
    if (column == m_columnBeingTyped)
        return;
    QLineEdit *input = m_inputs.value(column);
    if (input == nullptr)
        return;
    const QVariant value = m_record->state() == DatasetRecord::State::Inactive ? QVariant() : m_record->value(column);
    if (input == m_pg)
        m_pg->setValue(value);
    else
        input->setText(value.isNull() ? QString() : value.toString());
}

void EditorWindow::showAllValues()
{
    for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it)
        showValue(it.key());
}

void EditorWindow::municipalityNumberLeft()
{
    // Only a number the user changed in this showing is looked up: a dataset merely browsed
    // keeps its stored name.
    if (m_record->state() != DatasetRecord::State::Edit)
        return;
    try {
        lookUpMunicipalityName();
    } catch (const std::exception &error) {
        reportError(error);
    }
}

void EditorWindow::lookUpMunicipalityName()
{
    m_pgTyped = false;
    const QVariant pg = m_record->value(ColumnPg);
    m_record->setValue(ColumnPgName, DatasetRoutines::SetzeGemeindeName(m_master, pg.isNull() ? QString() : pg.toString()));
}

void EditorWindow::storePendingEdits()
{
    // A number typed into PG and never left (the window closed by its close box, or the
    // program ending) still gets its municipality name.
    if (m_pgTyped && m_record->state() == DatasetRecord::State::Edit)
        lookUpMunicipalityName();
    if (m_record->state() == DatasetRecord::State::Edit || m_record->state() == DatasetRecord::State::Insert)
        m_record->post();
}

bool EditorWindow::openDataset()
{
    m_pgTyped = false;
    try {
        if (m_record->load(valID()))
            return true;
        UserMessages::error(this, QStringLiteral("Der Datensatz mit der ID %1 ist nicht mehr vorhanden.").arg(valID()));
    } catch (const std::exception &error) {
        m_record->clear();
        reportError(error);
    }
    return false;
}

void EditorWindow::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        if (!openDataset())
            return;
        if (!m_placed) {
            // The first showing opens centred on the screen; afterwards the window stays where
            // the user put it.
            m_placed = true;
            if (QScreen *current = screen())
                move(current->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        }
    }
    DatasetEditor::setVisible(visible);
}

void EditorWindow::cancelAndClose()
{
    m_record->cancel();
    m_pgTyped = false;
    close();
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    try {
        storePendingEdits();
    } catch (const std::exception &error) {
        // The window stays open with what was typed; "Abbrechen" can still throw it away.
        reportError(error);
        event->ignore();
        return;
    }
    event->accept();
    const qint64 id = m_record->id();
    // A hidden window keeps no row: the next showing reads its dataset afresh.
    m_record->clear();
    hide();
    emit closed(id);
}

void EditorWindow::reportError(const std::exception &error)
{
    UserMessages::error(this, QString::fromStdString(error.what()));
}

} // namespace zuva
