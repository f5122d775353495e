/*
 * Builds the tab "Auswertung Bevölk.": the housing-units grid on the left with stretch 2, and the
 * residents grid above the area choice on the right with stretch 3. Both grids show models owned
 * by PopulationViews. The tab itself copies, prints and saves nothing; it turns button clicks and
 * area changes into signals that name the grid. For those actions it makes snapshots of the
 * visible columns. grid() and snapshot() rely on the pointers that createBlock stores for both
 * grids during construction.
 */
#include "PopulationTab.h"

#include "DataSetModel.h"
#include "EvaluationIcons.h"
#include "EvaluationWidgets.h"
#include "FooterGrid.h"
#include "PopulationQueries.h"
#include "PopulationViews.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zuva {

PopulationTab::PopulationTab(PopulationViews &views, QWidget *parent) : QWidget(parent), m_views(views)
{
    setAccessibleName(QStringLiteral("Auswertung Bevölk."));

    auto *right = new QVBoxLayout();
    // The residents block gets stretch 1 while the area choice keeps 0, so all extra height goes
    // to the grid.
    right->addWidget(createBlock(PopulationGrid::Bewohner, QStringLiteral("Bewohner:"), QStringLiteral("Bewohner"),
                                 "SpeedButton4", "BitBtn7", QStringLiteral("drucke Bewohner")),
                     1);
    right->addWidget(createGebietChoice());

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createBlock(PopulationGrid::Wohneinheiten, QStringLiteral("Wohneinheiten:"),
                                  QStringLiteral("Wohneinheiten"), "btCopyWE", "btDruckWE",
                                  QStringLiteral("drucke Wohneinheiten")),
                      2);
    layout->addLayout(right, 3);
}

QWidget *PopulationTab::createBlock(PopulationGrid which, const QString &caption, const QString &name,
                                    const char *copyName, const char *printName, const QString &printHint)
{
    auto *block = new QWidget(this);
    block->setAccessibleName(name);
    auto *label = new QLabel(caption, block);
    auto *copy = EvaluationWidgets::iconButton(EvaluationIcons::copy(), QStringLiteral("in Zwischenablage kopieren"),
                            QString::fromLatin1(copyName), block);
    auto *print = EvaluationWidgets::iconButton(EvaluationIcons::print(), printHint, QString::fromLatin1(printName), block);
    // The CSV button's object name is built from the grid name, e.g. "btCsvBewohner"; the other
    // two names are passed in.
    auto *csv = EvaluationWidgets::iconButton(EvaluationIcons::spreadsheet(), QStringLiteral("als CSV-Datei speichern"),
                           QStringLiteral("btCsv") + name, block);
    // The two grids have the same buttons; a screen reader hears which grid each acts on.
    copy->setAccessibleName(name + QStringLiteral(" in Zwischenablage kopieren"));
    csv->setAccessibleName(name + QStringLiteral(" als CSV-Datei speichern"));
    // Each lambda captures `which` by value, so the shared signals tell the owner which grid's
    // button was pressed.
    connect(copy, &QToolButton::clicked, this, [this, which] { emit copyRequested(which); });
    connect(print, &QToolButton::clicked, this, [this, which] { emit printRequested(which); });
    connect(csv, &QToolButton::clicked, this, [this, which] { emit csvRequested(which); });

    auto *grid = new FooterGrid(block);
    // The population grids show no footer row; snapshot() therefore passes an empty footer.
    grid->setFooterVisible(false);
    // The model's parent is PopulationViews, which only swaps its data set on open and close. The
    // grid therefore keeps one model for its whole life.
    DataSetModel *model = which == PopulationGrid::Wohneinheiten ? m_views.wohneinheiten() : m_views.bewohner();
    grid->setModel(model);
    grid->setObjectName(which == PopulationGrid::Wohneinheiten ? QStringLiteral("GridWE") : QStringLiteral("GridBeV1"));
    grid->setAccessibleCaption(name);
    label->setBuddy(grid->view());
    EvaluationWidgets::prepareGrid(grid->view(), model->columns());
    (which == PopulationGrid::Wohneinheiten ? m_wohneinheiten : m_bewohner) = grid;

    auto *captionRow = new QHBoxLayout();
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->addWidget(label);
    captionRow->addWidget(copy);
    captionRow->addWidget(print);
    captionRow->addWidget(csv);
    captionRow->addStretch(1);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(captionRow);
    layout->addWidget(grid, 1);
    return block;
}

QWidget *PopulationTab::createGebietChoice()
{
    auto *box = new QGroupBox(QStringLiteral("Filter: Gebiet"), this);
    box->setObjectName(QStringLiteral("rgGebiet1"));
    box->setAccessibleName(QStringLiteral("Filter: Gebiet"));
    m_gebiet = new QButtonGroup(box);
    auto *layout = new QGridLayout(box);
    // Three columns filled top to bottom: building area, project, municipality.
    const QStringList &entries = PopulationQueries::gebietTexte();
    // With two rows per column, entry i goes to row i % 2 and column i / 2. Entries 0 and 1 fill
    // column 0, entries 2 and 3 fill column 1, and entry 4 sits alone in column 2.
    constexpr int RowsPerColumn = 2;
    for (int i = 0; i < entries.size(); ++i) {
        auto *button = new QRadioButton(entries.at(i), box);
        button->setAccessibleName(entries.at(i));
        // The ids equal the index into gebietTexte, which is the Gebiet order that
        // PopulationQueries::bewohner expects, so checkedId can be passed on unchanged.
        m_gebiet->addButton(button, i);
        layout->addWidget(button, i % RowsPerColumn, i / RowsPerColumn);
    }
    // The first area is checked before the connection exists, so the initial choice emits no
    // gebietChanged.
    m_gebiet->button(0)->setChecked(true);
    // An area counts however it was chosen; only the button checked now reports the change.
    connect(m_gebiet, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit gebietChanged();
    });
    return box;
}

int PopulationTab::gebietIndex() const
{
    // checkedId gives -1 when no button is checked; PopulationQueries::bewohner rejects that index
    // with ZuvaError.
    return m_gebiet->checkedId();
}

FooterGrid *PopulationTab::grid(PopulationGrid which) const
{
    return which == PopulationGrid::Wohneinheiten ? m_wohneinheiten : m_bewohner;
}

GridSnapshot PopulationTab::snapshot(PopulationGrid which) const
{
    const QTableView *table = grid(which)->view();
    std::vector<int> columns;
    std::vector<int> widths;
    // Only columns not hidden on screen are taken, in model order, with their current pixel
    // widths; e.g. with column 1 of 3 hidden this gives columns {0, 2}.
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        if (table->isColumnHidden(c))
            continue;
        columns.push_back(c);
        widths.push_back(table->columnWidth(c));
    }
    const QString caption = which == PopulationGrid::Wohneinheiten ? QStringLiteral("Wohneinheiten") : QStringLiteral("Bewohner");
    return GridSnapshot::take(*table->model(), columns, widths, {}, caption);
}

} // namespace zuva
