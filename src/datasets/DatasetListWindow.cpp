/*
 * Builds the main window around a table view over DatasetListModel, with a disclaimer header above
 * it and a button bar below it. Each user action goes through guarded(), so that an exception
 * becomes a message box. Open, duplicate, delete, new and compare call DatasetRoutines, the
 * EditorRegistry or the comparison opener. After a change, reloadAndSelect() reads the list again
 * and restores the current dataset by its ID, or else by its old row position. updateActions()
 * derives each button's enabled state from the current row, the selection, the read-only flag and
 * whether an opener is set. The list is also read again when an editor closes and when the window
 * comes back to the front.
 */
#include "DatasetListWindow.h"

#include "ComparisonChoice.h"
#include "DatasetEditor.h"
#include "DatasetListModel.h"
#include "DatasetRoutines.h"
#include "NewDatasetFlow.h"
#include "UserMessages.h"
#include "ZuvaLogo.h"
#include "ZuvaStore.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zuva {

namespace {

// Widths in pixels of ID, PG, PG_Name, Beschreibung, Projekt, Bezugsjahr.
constexpr int ColumnWidths[] = {55, 55, 163, 260, 75, 55};
// Rows the list shows when the window first opens.
constexpr int InitialVisibleRows = 14;

// The empty entry becomes a blank line between the two paragraphs once the lines are joined with
// newlines.
const char *const DisclaimerLines[] = {
    "Die Berechnungsergebnisse dienen als grober Anhaltspunkt für die Bewertung",
    "der Kosten und Einnahmen aus Siedlungserweiterungen.",
    "",
    "Die auftraggebende öffentliche Stelle und die beteiligten Firmen übernehmen",
    "keine Haftung für die Richtigkeit der Berechnungen.",
};

// The accessible name of a control is its caption as read aloud, without the mnemonic marker.
QString spokenCaption(const QString &caption)
{
    // Example: "&Beenden" becomes "Beenden"; a caption without '&' stays as it is.
    QString spoken = caption;
    spoken.remove(QLatin1Char('&'));
    return spoken;
}

// When the style has no icon for the slot, the short text (such as "|<") stands in for it. Tooltip
// and accessible name carry the full name either way.
QToolButton *navigatorButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &fallback,
                             const QString &name)
{
    auto *button = new QToolButton(parent);
    const QIcon standard = parent->style()->standardIcon(icon);
    if (standard.isNull()) {
        button->setText(fallback);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        button->setIcon(standard);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(false);
    return button;
}

QPushButton *captionButton(QWidget *parent, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setAccessibleName(spokenCaption(caption));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Catches only std::exception and its subclasses. Whatever the action would have done after the
// throw is skipped: in duplicateCurrent, a failed copy means no reload.
template<typename Action>
void DatasetListWindow::guarded(Action &&action)
{
    try {
        action();
    } catch (const std::exception &error) {
        UserMessages::error(this, QString::fromStdString(error.what()));
    }
}

// The order matters here: the grid needs the model before setModel, and selectionModel() exists
// only after setModel. The connections come before the first reload, so its modelReset already
// runs updateActions.
DatasetListWindow::DatasetListWindow(SqlDatabase &user, SqlDatabase &master, EditorRegistry::Factory editorFactory,
                                     QWidget *parent)
    : QWidget(parent),
      m_user(user),
      m_master(master),
      m_editors(std::make_unique<EditorRegistry>(std::move(editorFactory)))
{
    setWindowTitle(QStringLiteral("ZUVA - Lumora: Datensatz wählen"));

    m_model = new DatasetListModel(m_user, this);

    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setAccessibleName(QStringLiteral("Datensätze"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(false);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    // The row indicator: a narrow header that marks the current row, without row numbers.
    m_grid->verticalHeader()->setVisible(true);
    // 14 pixels leaves room for the current-row marker only; headerData returns empty text for
    // these sections.
    m_grid->verticalHeader()->setFixedWidth(14);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // fitToContent() uses this row height to size the window for InitialVisibleRows rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setHighlightSections(true);
    // The classic widths, widened where the column title would otherwise be cut off.
    for (int column = 0; column < static_cast<int>(std::size(ColumnWidths)); ++column)
        m_grid->setColumnWidth(column, std::max(ColumnWidths[column], m_grid->horizontalHeader()->sectionSizeHint(column)));
    // The filter catches Return/Enter and Ctrl+Del before the grid handles them; see
    // eventFilter().
    m_grid->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createHeader());
    // The grid takes every pixel the user gives the window; header and buttons keep theirs.
    layout->addWidget(m_grid, 1);
    layout->addWidget(createButtons());

    // Both currentRowChanged and selectionChanged are needed: the navigator depends on the current
    // row, while "Vergleichen..." depends on the selection. A model reset clears the current
    // index, so the row buttons stay off until moveTo() sets a row again.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { openCurrent(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateActions(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActions(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateActions(); });
    connect(m_editors.get(), &EditorRegistry::editorClosed, this, [this] { refresh(); });

    // If the first read fails, a message is shown and the window still opens with an empty list.
    // The explicit updateActions() below then sets the buttons, since no reset signal came.
    guarded([this] {
        m_model->reload();
        moveTo(0);
    });
    updateActions();
    fitToContent();
}

DatasetListWindow::~DatasetListWindow() = default;

QWidget *DatasetListWindow::createHeader()
{
    auto *panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    // The header panel is painted in the palette's Dark colour.
    colours.setColor(QPalette::Window, colours.color(QPalette::Dark));
    panel->setPalette(colours);

    QStringList lines;
    for (const char *line : DisclaimerLines)
        lines << QString::fromUtf8(line);
    auto *disclaimer = new QLabel(lines.join(QLatin1Char('\n')), panel);
    QFont bold = disclaimer->font();
    bold.setPointSize(8);
    bold.setBold(true);
    disclaimer->setFont(bold);
    // The disclaimer text can be selected and copied, but not edited.
    disclaimer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    disclaimer->setAccessibleName(QStringLiteral("Haftungshinweis"));

    auto *logo = new QLabel(panel);
    logo->setPixmap(ZuvaLogo::pixmap());
    logo->setAccessibleName(QStringLiteral("Logo"));

    auto *row = new QHBoxLayout(panel);
    row->addWidget(disclaimer, 1, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(logo, 0, Qt::AlignRight | Qt::AlignVCenter);
    return panel;
}

// Builds the navigator, the dataset buttons and "Beenden" into one row, with a stretch before the
// open and end buttons, and wires each of them to its action.
QWidget *DatasetListWindow::createButtons()
{
    auto *bar = new QWidget(this);
    m_first = navigatorButton(bar, QStyle::SP_MediaSkipBackward, QStringLiteral("|<"),
                              QStringLiteral("Erster Datensatz"));
    m_prior = navigatorButton(bar, QStyle::SP_MediaSeekBackward, QStringLiteral("<"),
                              QStringLiteral("Vorheriger Datensatz"));
    m_next = navigatorButton(bar, QStyle::SP_MediaSeekForward, QStringLiteral(">"),
                             QStringLiteral("Nächster Datensatz"));
    m_last = navigatorButton(bar, QStyle::SP_MediaSkipForward, QStringLiteral(">|"),
                             QStringLiteral("Letzter Datensatz"));
    m_delete = navigatorButton(bar, QStyle::SP_TrashIcon, QStringLiteral("-"), QStringLiteral("Datensatz löschen"));

    m_duplicate = captionButton(bar, QStringLiteral("Datensatz duplizieren"));
    m_duplicate->setToolTip(QStringLiteral("Datensatz duplizieren"));
    m_new = captionButton(bar, QStringLiteral("neuer Datensatz..."));
    m_compare = captionButton(bar, QStringLiteral("Vergleichen..."));
    m_compare->setToolTip(QStringLiteral("die ausgewählten Datensätze nebeneinander vergleichen (bei einem "
                                         "Datensatz: alle Datensätze seines Projekts)"));
    m_open = captionButton(bar, QStringLiteral("Datensatz bearbeiten"));
    m_open->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_end = captionButton(bar, QStringLiteral("&Beenden"));

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (QToolButton *button : {m_first, m_prior, m_next, m_last, m_delete})
        row->addWidget(button);
    row->addSpacing(8);
    row->addWidget(m_duplicate);
    row->addWidget(m_new);
    row->addWidget(m_compare);
    row->addStretch(1);
    row->addWidget(m_open);
    row->addWidget(m_end);

    connect(m_first, &QToolButton::clicked, this, [this] { moveTo(0); });
    // Prior and next count from the current row; moveTo() clamps the result, so -1 + 1 gives row 0
    // and row 0 - 1 stays at row 0.
    connect(m_prior, &QToolButton::clicked, this, [this] { moveTo(m_grid->currentIndex().row() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { moveTo(m_grid->currentIndex().row() + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { moveTo(m_model->rowCount() - 1); });
    connect(m_delete, &QToolButton::clicked, this, [this] { deleteCurrent(); });
    connect(m_duplicate, &QPushButton::clicked, this, [this] { duplicateCurrent(); });
    connect(m_new, &QPushButton::clicked, this, [this] { newDataset(); });
    connect(m_open, &QPushButton::clicked, this, [this] { openCurrent(); });
    connect(m_compare, &QPushButton::clicked, this, [this] { compareSelected(); });
    // Closing goes through closeEvent(), which can refuse to close.
    connect(m_end, &QPushButton::clicked, this, &QWidget::close);
    return bar;
}

// The minimum size is set only for the time sizeHint() is read. Example: without widening, the
// columns sum to 663 pixels, plus 14 for the row indicator, the scrollbar extent and two frame
// widths.
void DatasetListWindow::fitToContent()
{
    // Wide enough for every column of the grid, high enough for a screenful of rows; from then
    // on the user sizes the window and the grid follows.
    int gridWidth = 2 * m_grid->frameWidth() + m_grid->verticalHeader()->width()
                    + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < static_cast<int>(std::size(ColumnWidths)); ++column)
        gridWidth += m_grid->columnWidth(column);
    const int gridHeight = 2 * m_grid->frameWidth() + m_grid->horizontalHeader()->sizeHint().height()
                           + InitialVisibleRows * m_grid->verticalHeader()->defaultSectionSize();
    m_grid->setMinimumSize(gridWidth, gridHeight);
    const QSize fitted = sizeHint();
    // Lifting the minimum again after the hint is taken lets the user make the window smaller than
    // the fitted size.
    m_grid->setMinimumSize(0, 0);
    resize(fitted);
}

qint64 DatasetListWindow::currentId() const
{
    // Without a current index, the row is -1, and idAt() turns that into 0.
    return m_model->idAt(m_grid->currentIndex().row());
}

bool DatasetListWindow::selectDataset(qint64 id)
{
    const int row = m_model->rowOf(id);
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

void DatasetListWindow::moveTo(int row)
{
    // std::clamp needs its lower bound not above its upper one, which an empty list (upper bound
    // -1) would break.
    if (m_model->rowCount() == 0)
        return;
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    // Keeps the column of the current cell, so navigating does not jump the focus back to column
    // 0; with no current cell it uses 0.
    const int column = std::max(m_grid->currentIndex().column(), 0);
    const QModelIndex target = m_model->index(row, column);
    // ClearAndSelect together with Rows narrows a multi-row selection down to the whole target
    // row.
    m_grid->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect
                                                          | QItemSelectionModel::Rows);
    m_grid->scrollTo(target);
}

void DatasetListWindow::setReadOnly(const QString &userStore, ReadOnlyCause cause)
{
    m_readOnly = true;
    updateTitle();
    // For a login the server description is shown as given; for a file the path gets the
    // platform's separators.
    const QString text =
        cause == ReadOnlyCause::Login
            ? QStringLiteral("Diese Anmeldung darf auf dem Datenbankserver (%1) Daten nur lesen: Datensätze können "
                             "angesehen, ausgewertet und verglichen, aber nicht geändert werden.")
                  .arg(userStore)
            : QStringLiteral("Die Benutzerdatenbank „%1“ ist schreibgeschützt: Datensätze können angesehen, "
                             "ausgewertet und verglichen, aber nicht geändert werden.")
                  .arg(QDir::toNativeSeparators(userStore));
    auto *note = new QLabel(text, this);
    // Plain text, so that a path or server name is never read as rich text.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("Schreibschutz"));
    note->setAccessibleName(QStringLiteral("Hinweis: schreibgeschützt"));
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(0, note);
    updateActions();
}

void DatasetListWindow::describeStore(ZuvaStore &store)
{
    // showServer runs before setReadOnly, and a read-only store on a server is reported with the
    // Login cause.
    if (store.userOnServer())
        showServer(store.user().filePath());
    if (store.userReadOnly())
        setReadOnly(store.user().filePath(), store.userOnServer() ? ReadOnlyCause::Login : ReadOnlyCause::File);
}

void DatasetListWindow::showServer(const QString &serverDescription)
{
    m_server = serverDescription;
    updateTitle();
    auto *status = new QLabel(QStringLiteral("Benutzerdaten: %1").arg(serverDescription), this);
    status->setTextFormat(Qt::PlainText);
    status->setObjectName(QStringLiteral("Datenbankstatus"));
    status->setAccessibleName(QStringLiteral("Benutzerdaten"));
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->addWidget(status);
}

void DatasetListWindow::updateTitle()
{
    // The title is rebuilt from both states each time, so it does not matter whether setReadOnly
    // or showServer is called first.
    QString title = QStringLiteral("ZUVA - Lumora: Datensatz wählen");
    if (m_readOnly)
        title += QStringLiteral(" (schreibgeschützt)");
    if (!m_server.isEmpty())
        title += QStringLiteral(" – ") + m_server;
    setWindowTitle(title);
}

void DatasetListWindow::updateActions()
{
    const int rows = m_model->rowCount();
    const int row = m_grid->currentIndex().row();
    const bool hasCurrent = row >= 0 && row < rows;
    // First and prior are off on row 0, next and last are off on the last row; with a single row,
    // all four are off.
    m_first->setEnabled(hasCurrent && row > 0);
    m_prior->setEnabled(hasCurrent && row > 0);
    m_next->setEnabled(hasCurrent && row < rows - 1);
    m_last->setEnabled(hasCurrent && row < rows - 1);
    m_delete->setEnabled(hasCurrent && !m_readOnly);
    m_duplicate->setEnabled(hasCurrent && !m_readOnly);
    m_new->setEnabled(!m_readOnly);
    m_open->setEnabled(hasCurrent);
    // Needs both an opener and at least one selected row; the read-only flag does not matter for
    // comparing.
    m_compare->setEnabled(m_comparisonOpener && m_grid->selectionModel()->hasSelection());
}

void DatasetListWindow::setComparisonOpener(ComparisonOpener opener)
{
    m_comparisonOpener = std::move(opener);
    updateActions();
}

std::vector<qint64> DatasetListWindow::selectedIds() const
{
    std::vector<int> rows;
    // selectedRows() lists rows in selection order, not list order, so they are sorted before the
    // IDs are read.
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const int row : rows)
        ids.push_back(m_model->idAt(row));
    return ids;
}

void DatasetListWindow::compareSelected()
{
    if (!m_comparisonOpener)
        return;
    std::vector<ComparisonChoice::Row> rows;
    rows.reserve(static_cast<std::size_t>(m_model->rowCount()));
    // Every row is passed with its project, so that ComparisonChoice can widen a single selection
    // to the datasets of its project.
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows.push_back({m_model->idAt(row), m_model->projektAt(row)});
    const ComparisonChoice choice = ComparisonChoice::choose(selectedIds(), rows);
    // A non-empty refusal is shown as an error; an empty choice without a refusal ends the action
    // silently.
    if (!choice.refusal.isEmpty()) {
        UserMessages::error(this, choice.refusal);
        return;
    }
    if (choice.ids.empty())
        return;
    guarded([&] { m_comparisonOpener(choice.ids); });
}

void DatasetListWindow::reloadAndSelect(qint64 id, int fallbackRow)
{
    // If the reload throws, the selection step is skipped and the exception goes to the caller.
    // When the ID is no longer listed, moveTo() clamps the fallback row to the new row count.
    m_model->reload();
    if (!selectDataset(id))
        moveTo(fallbackRow);
}

void DatasetListWindow::refresh()
{
    // Both values are read before the reload, because the model reset clears the current index.
    const qint64 id = currentId();
    const int row = m_grid->currentIndex().row();
    guarded([&] { reloadAndSelect(id, row); });
}

void DatasetListWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // The first activation follows the reading at start; only a return to the front reads again.
    if (!isActiveWindow()) {
        m_behindOthers = true;
        return;
    }
    if (!m_behindOthers)
        return;
    // The flag is cleared before the read, so a failed read is not tried again until the window
    // has been behind another window once more.
    m_behindOthers = false;
    // Not through guarded(): a message box would take the activation and bring the list back
    // in front, again and again. A store that cannot be read now is reported by the next action
    // that needs it; the rows shown stay until then.
    try {
        reloadAndSelect(currentId(), m_grid->currentIndex().row());
    } catch (const std::exception &) {
    }
}

void DatasetListWindow::openCurrent()
{
    const qint64 id = currentId();
    // An ID of 0 means there is no current row.
    if (id == 0)
        return;
    guarded([&] {
        DatasetEditor *editor = m_editors->HoleFreienEditor();
        editor->setValID(id);
        // If show() leaves the editor hidden, the dataset could not be loaded; the list is read
        // again and the old row position becomes current.
        editor->show();
        if (!editor->isVisible()) {
            // The dataset vanished (another program instance deleted it); the editor has said
            // so, and the list drops the row.
            reloadAndSelect(id, m_grid->currentIndex().row());
            return;
        }
        // A visible editor is brought in front and given the focus, even when it was already open.
        editor->raise();
        editor->activateWindow();
    });
}

void DatasetListWindow::duplicateCurrent()
{
    // The check repeats the disabled button, because the method is public and is also reached by
    // other paths.
    if (m_readOnly)
        return;
    const qint64 id = currentId();
    if (id == 0)
        return;
    guarded([&] {
        const qint64 copy = DatasetRoutines::duplicateDataset(m_user, id);
        // The copy becomes current, so that the next step (opening it) needs no search.
        reloadAndSelect(copy, 0);
    });
}

void DatasetListWindow::deleteCurrent()
{
    if (m_readOnly)
        return;
    const qint64 id = currentId();
    if (id == 0)
        return;
    // An open editor keeps its dataset from being deleted; the user must close it first.
    if (m_editors->isShowing(id)) {
        UserMessages::error(this, QStringLiteral("Der Datensatz %1 ist in einem Bearbeitungsfenster geöffnet und "
                                                 "kann nicht gelöscht werden.\nBitte schließen Sie zuerst dieses "
                                                 "Fenster.")
                                      .arg(id));
        return;
    }
    if (!UserMessages::confirm(this, QStringLiteral("Datensatz löschen?")))
        return;
    // The row is kept so that a neighbouring row becomes current: deleting row 4 of 5 makes the
    // new last row 3 current. That holds unless some row has ID 0.
    const int row = m_grid->currentIndex().row();
    guarded([&] {
        DatasetRoutines::deleteDataset(m_user, id);
        reloadAndSelect(0, row);
    });
}

void DatasetListWindow::newDataset()
{
    if (m_readOnly)
        return;
    const qint64 before = currentId();
    const int row = m_grid->currentIndex().row();
    std::optional<qint64> created;
    // Two separate guarded calls: the list is read again even when the flow throws. If no dataset
    // was created, the dataset that was current before is selected again.
    guarded([&] {
        NewDatasetFlow flow(m_user, m_master, *m_editors);
        created = flow.run(this);
    });
    guarded([&] { reloadAndSelect(created.value_or(before), row); });
}

void DatasetListWindow::closeEvent(QCloseEvent *event)
{
    // Ending the program: what the open editors hold is stored first. If the database refuses
    // it, the program stays open, so that nothing typed is lost without the user's word.
    try {
        // The editors are stored before anything else closes; an exception cancels the whole close
        // through event->ignore().
        m_editors->storeAndHideAll();
    } catch (const std::exception &error) {
        UserMessages::error(this, QString::fromStdString(error.what()));
        event->ignore();
        return;
    }
    // Windows the list opened besides the editors (the comparisons) end with it, so that the
    // program ends.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Only direct children that are visible top-level windows are closed; child widgets inside
        // the window are left alone.
        if (child->isWindow() && child->isVisible())
            child->close();
    }
    event->accept();
}

bool DatasetListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Removing the keypad modifier lets the Enter key of the number pad count as a plain
        // Enter.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            openCurrent();
            // Returning true keeps the grid from also handling the key; every other key goes on to
            // the default handling.
            return true;
        }
        if (key->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
            deleteCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zuva
