#include "EditorWindow.h"

#include "AboutDialog.h"
#include "SqlDatabase.h"
#include "BebauungGrid.h"
#include "BesiedelungGrid.h"
#include "CaptionButton.h"
#include "DatasetRoutines.h"
#include "DatasetHeading.h"
#include "DatasetVersion.h"
#include "DerivedFields.h"
#include "EvaluationPages.h"
#include "FieldForm.h"
#include "Help.h"
#include "LineLengths.h"
#include "LiveBalancePanel.h"
#include "NumberEdit.h"
#include "PresetCombo.h"
#include "PresetQuery.h"
#include "SensitivityWindow.h"
#include "SonderausgabenGrid.h"
#include "SqlMasterData.h"
#include "StartUpScreen.h"
#include "StorageError.h"
#include "TypedDatasetInput.h"
#include "UserMessages.h"
#include "WindowCalculation.h"
#include "ZuvaError.h"
#include "ZuvaLogo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace zuva {

namespace {

const QString ColumnPg = QStringLiteral("PG");
const QString ColumnPgName = QStringLiteral("PG_Name");

void makeBold(QWidget *widget)
{
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

} // namespace

EditorWindow::EditorWindow(SqlDatabase &user, SqlDatabase &master) : m_user(user), m_master(master)
{
    // Preparing a window reads the preset values of every input, which takes a moment: the
    // start-up picture shows meanwhile.
    StartUpScreen startUp;
    startUp.showNow();

    setWindowTitle(QStringLiteral("ZUVA - Lumora: Datensatz bearbeiten"));
    m_record = new DatasetRecord(m_user, this);
    m_form = new FieldForm(*m_record, this);
    m_derived = std::make_unique<DerivedFields>(*m_record);
    m_masterData = std::make_unique<SqlMasterData>(m_master);
    // The cost bearers and result types feed the special expenditures' pick lists and the
    // evaluation's filters; a master that cannot give them leaves those lists empty.
    try {
        m_catalogue = ResultTypeCatalogue::read(m_master);
    } catch (const std::exception &error) {
        reportError(error);
    }
    try {
        m_presets = std::make_unique<PresetQuery>(m_master);
    } catch (const std::exception &error) {
        reportError(error);
    }
    m_evaluation = new EvaluationPages(m_user, m_catalogue, this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createHeader());
    m_tabs = createTabs();
    layout->addWidget(m_tabs, 1);
    // Under the tabs, so that it is seen on every page and covers no input.
    m_live = new LiveBalancePanel(*this, m_user, *m_masterData, this);
    layout->addWidget(m_live);
    layout->addWidget(createButtons());

    connect(m_form, &FieldForm::columnEdited, this, &EditorWindow::columnEdited);
    connect(m_form, &FieldForm::inputLeft, this, &EditorWindow::inputLeft);

    prepare();
    m_form->showAll();
    // Large enough for the widest tab; a smaller screen gets scroll bars on the tabs instead.
    QSize size(1260, 780);
    if (const QScreen *current = screen())
        size = size.boundedTo(current->availableGeometry().size() - QSize(16, 40));
    resize(size);
}

EditorWindow::~EditorWindow()
{
    // The strip's run in the background reads the reference data held here: it ends first.
    delete m_live;
}

MasterData &EditorWindow::masterData()
{
    return *m_masterData;
}

const StoredColumnTypes &EditorWindow::storedColumnTypes()
{
    if (!m_columnTypes)
        m_columnTypes = StoredColumnTypes::read(m_user);
    return *m_columnTypes;
}

void EditorWindow::prepare()
{
    // The presets are read once per window; a master that cannot give them leaves the inputs
    // without presets, and the user is told (once, when the statement could not be prepared).
    if (!m_presets)
        return;
    try {
        m_form->InitVorgabewerte(*m_presets);
    } catch (const std::exception &error) {
        reportError(error);
    }
}

QWidget *EditorWindow::createHeader()
{
    auto *panel = new QWidget(this);
    const EditorPage page = EditorPage::Header;
    QLineEdit *id = m_form->input(page, QStringLiteral("ID"));
    QLineEdit *pg = m_form->input(page, ColumnPg);
    QLineEdit *pgName = m_form->input(page, ColumnPgName);
    QLineEdit *description = m_form->input(page, QStringLiteral("Beschreibung"));
    QLineEdit *project = m_form->input(page, QStringLiteral("Projekt"));
    QLineEdit *referenceYear = m_form->input(page, QStringLiteral("Bezugsjahr"));
    for (QLineEdit *input : {id, pg, pgName, description, project, referenceYear})
        input->setParent(panel);
    id->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    referenceYear->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    id->setMaximumWidth(id->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    referenceYear->setMaximumWidth(referenceYear->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    pgName->setMinimumWidth(pgName->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 30);

    auto caption = [panel](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, panel);
        label->setBuddy(buddy);
        return label;
    };
    auto *grid = new QGridLayout();
    grid->addWidget(caption(QStringLiteral("ID:"), id), 0, 0);
    grid->addWidget(id, 0, 1, Qt::AlignLeft);
    grid->addWidget(caption(QStringLiteral("PG/PG_Name:"), pg), 0, 2);
    auto *pgRow = new QHBoxLayout();
    pgRow->addWidget(pg);
    pgRow->addWidget(pgName, 1);
    grid->addLayout(pgRow, 0, 3);
    grid->addWidget(caption(QStringLiteral("Beschreibung:"), description), 1, 0);
    grid->addWidget(description, 1, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Projekt:"), project), 2, 0);
    grid->addWidget(project, 2, 1);
    grid->addWidget(caption(QStringLiteral("Bezugsj.:"), referenceYear), 2, 2);
    grid->addWidget(referenceYear, 2, 3, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);

    auto *logo = new QLabel(panel);
    logo->setPixmap(ZuvaLogo::pixmap());
    logo->setAccessibleName(QStringLiteral("Logo"));

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(grid, 1);
    row->addWidget(logo, 0, Qt::AlignRight | Qt::AlignVCenter);
    return panel;
}

QWidget *EditorWindow::panel(int page, const char *name, QWidget *parent)
{
    return m_form->buildPanel(static_cast<EditorPage>(page), QString::fromUtf8(name), parent);
}

QWidget *EditorWindow::scrollable(QWidget *page)
{
    // On a small screen a page scrolls rather than squeezing or clipping its inputs.
    auto *area = new QScrollArea();
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

QWidget *EditorWindow::createBaugebietPage()
{
    auto *page = new QWidget();
    const int p = static_cast<int>(EditorPage::Baugebiet);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(panel(p, "Fläche:", page));
    auto *mix = new QGroupBox(QStringLiteral("Bebauung:"), page);
    mix->setAccessibleName(QStringLiteral("Bebauung:"));
    auto *mixLayout = new QVBoxLayout(mix);
    // Without its pick lists the building mix cannot be edited here; the rest of the window
    // can. A statement that could not be prepared has been reported already.
    QString unavailable = QStringLiteral("Die Vorgabewerte (Tabelle FeldWerte) können nicht gelesen werden.");
    try {
        if (m_presets) {
            m_bebauung = new BebauungGrid(m_user, *m_presets, mix);
            mixLayout->addWidget(m_bebauung);
        }
    } catch (const std::exception &error) {
        reportError(error);
        unavailable = QString::fromStdString(error.what());
    }
    if (m_bebauung == nullptr)
        mixLayout->addWidget(new QLabel(unavailable, mix));
    layout->addWidget(mix, 1);
    layout->addWidget(panel(p, "Bebauungstypen", page));
    return page;
}

QWidget *EditorWindow::createInfrastrukturPage()
{
    auto *page = new QWidget();
    const EditorPage p = EditorPage::Infrastruktur;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(panel(int(p), "Innenerschließung:", page));
    layout->addWidget(panel(int(p), "Außenerschließung:", page));
    layout->addWidget(panel(int(p), "Einheitskosten", page));
    layout->addStretch(1);

    auto *lengths = new QToolButton(page);
    lengths->setText(QStringLiteral("..."));
    lengths->setToolTip(QStringLiteral("Berechne Vorgabewerte"));
    lengths->setAccessibleName(QStringLiteral("Berechne Vorgabewerte"));
    lengths->setObjectName(QStringLiteral("btLaengen"));
    m_form->addToRow(p, QStringLiteral("ifFaktorLeitungslängen"), lengths);
    connect(lengths, &QToolButton::clicked, this, [this] { btLaengenClick(this, *m_record); });

    auto *area = new QToolButton(page);
    area->setText(QStringLiteral("..."));
    area->setToolTip(QStringLiteral("Berechne Fläche"));
    area->setAccessibleName(QStringLiteral("Berechne Fläche"));
    area->setObjectName(QStringLiteral("btFlaeche"));
    m_form->addToRow(p, QStringLiteral("ifFlAnschlStraße"), area);
    connect(area, &QToolButton::clicked, this, [this] { btFlaecheClick(this, *m_record); });
    return page;
}

QWidget *EditorWindow::createBesiedelungPage()
{
    auto *page = new QWidget();
    const int p = static_cast<int>(EditorPage::Besiedelung);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(panel(p, "Gebühren", page));

    auto *title = new QLabel(QStringLiteral("Besiedelung (Fertigstellung in %)"), page);
    makeBold(title);
    layout->addWidget(title);

    auto *settlement = new QHBoxLayout();
    m_besiedelung = new BesiedelungGrid(m_user, m_master, page);
    settlement->addWidget(m_besiedelung, 1);
    auto *side = new QVBoxLayout();
    side->addWidget(panel(p, "Besiedelung (Fertigstellung in %)", page));
    const struct
    {
        const char *caption;
        const char *name;
        const char *preset;
    } presets[] = {
        {"alle Werte auf 0", "btSetAufsied_leer", "leer"},
        {"Vorgabewerte mit Mobilisierung", "btSetAufsied_mit_Mobil", "mit_Mobilisierung"},
        {"Vorgabewerte ohne Mobilisierung", "btSetAufsied_ohne_Mobil", "ohne_Mobilisierung"},
    };
    for (const auto &preset : presets) {
        auto *button = captionButton(QString::fromUtf8(preset.caption), page);
        button->setObjectName(QString::fromLatin1(preset.name));
        side->addWidget(button);
        const QString name = QString::fromLatin1(preset.preset);
        connect(button, &QPushButton::clicked, this, [this, name] { m_besiedelung->loadPreset(name); });
    }
    side->addStretch(1);
    settlement->addLayout(side);
    layout->addLayout(settlement, 1);
    return page;
}

QWidget *EditorWindow::createGrundsteuerPage()
{
    auto *page = new QWidget();
    const int p = static_cast<int>(EditorPage::Grundsteuer);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(panel(p, "Einheitswert (alle Werte zum Bewertungsstichtag):", page));
    layout->addWidget(panel(p, "Grundsteuer:", page));
    layout->addStretch(1);
    return page;
}

QWidget *EditorWindow::createSozInfrastrukturPage()
{
    auto *page = new QWidget();
    const int p = static_cast<int>(EditorPage::SozInfrastruktur);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(panel(p, "Kindergarten:", page));
    layout->addWidget(panel(p, "Volksschule:", page));
    layout->addWidget(panel(p, "sonst. Institutionen (Gemeindeverbände/vereine, Rettungswesen, Feuerwehr):", page));
    layout->addStretch(1);
    return page;
}

QWidget *EditorWindow::createFinanzierungPage()
{
    auto *page = new QWidget();
    const int p = static_cast<int>(EditorPage::Finanzierung);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(panel(p, "Eigenmittelanteile:", page));
    auto *special = new QGroupBox(QStringLiteral("Sonderausgaben:"), page);
    special->setAccessibleName(QStringLiteral("Sonderausgaben:"));
    auto *specialLayout = new QVBoxLayout(special);
    m_sonderausgaben = new SonderausgabenGrid(m_user, m_catalogue, special);
    specialLayout->addWidget(m_sonderausgaben);
    layout->addWidget(special, 1);
    layout->addWidget(panel(p, "Eigenmittelanteile Leitungen", page));
    return page;
}

QTabWidget *EditorWindow::createTabs()
{
    auto *tabs = new QTabWidget(this);
    tabs->setAccessibleName(QStringLiteral("Registerkarten"));
    const std::pair<EditorPage, QWidget *> pages[] = {
        {EditorPage::Baugebiet, createBaugebietPage()},
        {EditorPage::Infrastruktur, createInfrastrukturPage()},
        {EditorPage::Besiedelung, createBesiedelungPage()},
        {EditorPage::Grundsteuer, createGrundsteuerPage()},
        {EditorPage::SozInfrastruktur, createSozInfrastrukturPage()},
        {EditorPage::Finanzierung, createFinanzierungPage()},
    };
    for (const auto &[page, widget] : pages) {
        widget->setAccessibleName(pageCaption(page));
        tabs->addTab(scrollable(widget), pageCaption(page));
    }
    tabs->addTab(m_evaluation->financeTab(), QStringLiteral("Auswertung Finanz"));
    tabs->addTab(m_evaluation->populationTab(), QStringLiteral("Auswertung Bevölk."));
    return tabs;
}

QWidget *EditorWindow::createButtons()
{
    auto *bar = new QWidget(this);
    auto *about = captionButton(QStringLiteral("Info..."), bar);
    auto *help = captionButton(QStringLiteral("Hilfe..."), bar);
    m_calculate = captionButton(QStringLiteral("Berechnen"), bar);
    makeBold(m_calculate);
    auto *sensitivity = captionButton(QStringLiteral("Sensitivität..."), bar);
    auto *cancel = captionButton(QStringLiteral("Abbrechen"), bar);
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    auto *save = captionButton(QStringLiteral("Speichern und Schließen"), bar);
    save->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    makeBold(save);
    m_status = new QLabel(bar);
    m_status->setAccessibleName(QStringLiteral("Status"));

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(about);
    row->addWidget(help);
    row->addWidget(m_calculate);
    row->addWidget(sensitivity);
    row->addWidget(m_status, 1);
    row->addWidget(cancel);
    row->addWidget(save);

    connect(about, &QPushButton::clicked, this, [this] {
        AboutDialog dialog(this);
        dialog.showDatabaseFiles(m_user.filePath(), m_master.filePath(), m_user.isServer());
        dialog.exec();
    });
    connect(help, &QPushButton::clicked, this, [this] { openManual(this); });
    connect(m_calculate, &QPushButton::clicked, this, [this] { calculate(); });
    connect(sensitivity, &QPushButton::clicked, this, [this] {
        if (m_record->id() == 0 || !commitFocusedInput())
            return;
        try {
            // The values as typed, stored or not: the sensitivity answers what the form shows.
            DatasetInput dataset = typedDatasetInput(*this);
            SensitivityWindow window(std::move(dataset), *m_masterData, heading(), this);
            window.exec();
        } catch (const std::exception &error) {
            reportError(error);
        }
    });
    connect(cancel, &QPushButton::clicked, this, &EditorWindow::cancelAndClose);
    connect(save, &QPushButton::clicked, this, &QWidget::close);
    return bar;
}

void EditorWindow::columnEdited(const QString &column)
{
    if (column == ColumnPg)
        m_pgTyped = true;
    m_derived->columnEdited(column);
}

void EditorWindow::inputLeft(const QString &column)
{
    // Only a number the user changed in this showing is looked up: a dataset merely browsed
    // keeps its stored name.
    if (column != ColumnPg || m_record->state() != DatasetRecord::State::Edit)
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

void EditorWindow::Set_Defaults()
{
    for (PresetCombo *combo : m_form->combos()) {
        if (combo->AfterInsert())
            columnEdited(combo->column());
    }
}

bool EditorWindow::commitFocusedInput()
{
    // Closing by the close box, or pressing a button, leaves the focus where it was: the text
    // still being typed is decided now, not stored as the last number typed on the way.
    auto *typing = qobject_cast<NumberEdit *>(focusWidget());
    return typing == nullptr || typing->commit();
}

DatasetHeading EditorWindow::heading() const
{
    DatasetHeading heading;
    if (m_record->state() == DatasetRecord::State::Inactive)
        return heading;
    heading.id = m_record->id();
    heading.pg = m_record->value(ColumnPg).toLongLong();
    heading.pgName = m_record->value(ColumnPgName).toString();
    heading.beschreibung = m_record->value(QStringLiteral("Beschreibung")).toString();
    heading.projekt = m_record->value(QStringLiteral("Projekt")).toString();
    // An empty share reads as 0.
    heading.anteilZuzug = m_record->value(QStringLiteral("auAnteilZuzug")).toDouble();
    return heading;
}

QList<ChildGrid *> EditorWindow::childGrids() const
{
    QList<ChildGrid *> grids;
    for (ChildGrid *grid : std::initializer_list<ChildGrid *>{m_bebauung, m_besiedelung, m_sonderausgaben}) {
        if (grid != nullptr)
            grids << grid;
    }
    return grids;
}

void EditorWindow::storePendingEdits()
{
    // A refused text has been reported and the value from before it is back: that one is stored.
    commitFocusedInput();
    // A child row being typed is stored too: nothing typed into a grid is lost. A refused row
    // stops here, with the grid showing it as typed.
    for (ChildGrid *grid : childGrids())
        grid->storePending();
    // A number typed into PG and never left (the window closed by its close box, or the
    // program ending) still gets its municipality name.
    if (m_pgTyped && m_record->state() == DatasetRecord::State::Edit)
        lookUpMunicipalityName();
    if (m_record->state() == DatasetRecord::State::Edit || m_record->state() == DatasetRecord::State::Insert)
        m_record->post();
}

bool EditorWindow::calculate()
{
    const qint64 id = m_record->id();
    if (id == 0 || !commitFocusedInput())
        return false;
    if (m_user.isReadOnly()) {
        // A login that may only read, or a write-protected file: the run could store neither the
        // typed values nor its results. Said before anything is sent; what was typed stays.
        reportError(StorageError(m_user.isServer() ? StorageError::Kind::NotPermitted : StorageError::Kind::ReadOnly,
                                 m_user.filePath()));
        return false;
    }
    try {
        // The run calculates what is stored: what was typed is stored first.
        storePendingEdits();
    } catch (const DatasetChangedError &changed) {
        offerReload(changed);
        return false;
    } catch (const std::exception &error) {
        reportError(error);
        return false;
    }

    return WindowCalculation::run(*this, *m_status, m_user, *m_masterData, {id}, [this, id] {
        // The evaluation shows what the run left, also when the dataset cannot be read again.
        const auto refreshEvaluation = qScopeGuard([this] { m_evaluation->refresh(); });
        // The run wrote the reference year into the dataset.
        m_record->load(id);
        for (ChildGrid *grid : childGrids())
            grid->showDataset(id);
    });
}

void EditorWindow::offerReload(const DatasetChangedError &changed)
{
    // What the other user saved is not overwritten; what was typed here is dropped only on the
    // user's word.
    const QString question = QString::fromStdString(changed.what())
                             + QStringLiteral("\n\nDen Datensatz neu laden? Was hier eingegeben wurde, geht dabei "
                                              "verloren. Mit „Nein“ bleibt es ungespeichert im Fenster.");
    if (!UserMessages::askYesNo(this, question, false))
        return;
    // A dataset deleted meanwhile is reported; the window then shows no values.
    m_record->cancel();
    openDataset();
}

bool EditorWindow::openDataset()
{
    m_pgTyped = false;
    try {
        // Read before the record, so that the runs of the values as typed never read the file.
        storedColumnTypes();
        if (m_record->load(valID())) {
            for (ChildGrid *grid : childGrids())
                grid->showDataset(valID());
            m_evaluation->showDataset([this] { return heading(); });
            return true;
        }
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
    if (!commitFocusedInput()) {
        // The refused text has been reported; the user decides before the window goes.
        event->ignore();
        return;
    }
    try {
        storePendingEdits();
    } catch (const DatasetChangedError &changed) {
        // Another user's save stays; the window stays open, reloaded or with what was typed.
        offerReload(changed);
        event->ignore();
        return;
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
    for (ChildGrid *grid : childGrids())
        grid->closeRows();
    m_evaluation->closeViews();
    hide();
    emit closed(id);
}

void EditorWindow::reportError(const std::exception &error)
{
    UserMessages::error(this, QString::fromStdString(error.what()));
}

} // namespace zuva
