/*
 * Builds the dialog for picking a municipality: a search box, a grid over the model's rows, and OK
 * and Abbrechen buttons. Every change of the search text reruns the model's prefix search through
 * runSearch, which selects the first match and enables OK only when there are rows. A double
 * click, OK, or Enter through the default OK button leads to confirmRow, which stores that row's
 * PG number in m_pg and accepts the dialog. An event filter passes the navigation keys from the
 * search box to the grid.
 */
#include "MunicipalityChooser.h"

#include "MunicipalityTableModel.h"
#include "ZuvaError.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zuva {

namespace {

const QString Caption = QStringLiteral("politische Gemeinde wählen...");
const QString SearchCaption = QStringLiteral("PG_Name_Suche:");

} // namespace

MunicipalityChooser::MunicipalityChooser(SqlDatabase &master, QWidget *parent)
    : QDialog(parent), m_model(new MunicipalityTableModel(master, this))
{
    setWindowTitle(Caption);
    setAccessibleName(Caption);

    auto *label = new QLabel(SearchCaption, this);
    label->setAccessibleName(SearchCaption);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edPG_Name"));
    m_search->setAccessibleName(SearchCaption);
    label->setBuddy(m_search);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("GridPG_Name"));
    m_grid->setAccessibleName(QStringLiteral("Gemeinden"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Rows are as tall as one line of text plus 6 pixels; with a 16-pixel font each row is 22
    // pixels high.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btOK"));
    m_ok->setAccessibleName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("btAbbrechen"));
    m_cancel->setAccessibleName(QStringLiteral("Abbrechen"));
    // Because Abbrechen is not auto-default, Enter still goes to OK when Abbrechen has the focus.
    m_cancel->setAutoDefault(false);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(label);
    searchRow->addWidget(m_search, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_ok);
    buttonRow->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow);

    // The lambda catches ZuvaError so that a failed search does not escape from the signal; by
    // then the model has already emptied itself.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        try {
            runSearch(text);
        } catch (const ZuvaError &error) {
            // A failed search leaves the grid empty; the user may type on or cancel.
            m_ok->setEnabled(false);
            // Plain text: the search text may contain anything.
            QMessageBox box(QMessageBox::Warning, Caption, QString::fromStdString(error.what()), QMessageBox::Ok, this);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            confirmRow(index.row());
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_grid->currentIndex();
        // Without a current index OK tries row 0; confirmRow ignores that when the list is empty.
        confirmRow(current.isValid() ? current.row() : 0);
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The arrow and page keys move through the list while the focus stays in the search box, so
    // that typing, choosing and Enter need no mouse.
    m_search->installEventFilter(this);

    // This first search lists every municipality. It runs outside any try block, so a ZuvaError
    // from it leaves the constructor.
    runSearch(QString());
    m_grid->resizeColumnsToContents();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The dialog is at least 520 pixels wide and 420 high, or wider when its contents need it.
    resize(qMax(sizeHint().width(), 520), 420);
    m_search->setFocus();
}

void MunicipalityChooser::runSearch(const QString &text)
{
    m_model->search(text);
    const bool found = m_model->rowCount() > 0;
    // Selecting row 0 makes the top match the current row, so OK or Enter picks it without a
    // click.
    if (found)
        m_grid->selectRow(0);
    m_ok->setEnabled(found);
}

void MunicipalityChooser::confirmRow(int row)
{
    // A row outside the model leaves the dialog open and m_pg unchanged.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_pg = m_model->pgAt(row);
    accept();
}

bool MunicipalityChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // The grid receives the same key event and moves its current row. Returning true keeps
            // the line edit from handling the key as well.
            QApplication::sendEvent(m_grid, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zuva
