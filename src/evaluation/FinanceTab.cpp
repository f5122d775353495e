/*
 * Builds the finance tab's widgets and keeps them in step with its FinanceViews. The constructor
 * creates one block per view (caption, zoom button, and a FooterGrid on that view's model), three
 * radio groups and the top row of actions. It then connects the views' refreshed signal to
 * showFooters, so every reload rewrites the footers. filter() turns the radio groups' checked ids
 * into a FinanceFilter, and the owner hears of each change through filterChanged. ZoomEin and
 * ZoomAus switch between one grid and all three, and the top-row buttons emit their requests only
 * while a grid is zoomed.
 */
#include "FinanceTab.h"

#include "DataSetModel.h"
#include "EvaluationIcons.h"
#include "EvaluationWidgets.h"
#include "FinanceViews.h"
#include "FooterGrid.h"
#include "ResultTypeCatalogue.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zuva {

namespace {

// The three views, in the order their blocks are built and their footers are refreshed.
constexpr std::array<FinanceView, 3> AllViews = {FinanceView::Ausgaben, FinanceView::Einnahmen, FinanceView::Saldo};

const QString KeineEinschraenkung = QStringLiteral("keine Einschränkung");

// Index into the three-element block array; relies on each view's underlying value being 0, 1 or
// 2.
std::size_t slot(FinanceView view)
{
    return static_cast<std::size_t>(view);
}

// The entry of a choice whose position is last means "no restriction".
std::optional<QString> restriction(const QButtonGroup *group, const QStringList &entries)
{
    // Button ids are the entries' positions, but the entries passed here lack the appended "keine
    // Einschränkung". With three cost bearers the buttons have ids 0 to 3: id 1 gives the second
    // name, while id 3 (the lifting entry) fails the size check and gives nullopt, as does -1 when
    // no button is checked.
    const int chosen = group->checkedId();
    if (chosen < 0 || chosen >= entries.size())
        return std::nullopt;
    return entries.at(chosen);
}

} // namespace

FinanceTab::FinanceTab(FinanceViews &views, const ResultTypeCatalogue &catalogue, QWidget *parent)
    : QWidget(parent), m_views(views), m_kostentraeger(catalogue.costBearers), m_typen(catalogue.types)
{
    setAccessibleName(QStringLiteral("Auswertung Finanz"));

    // Each grid gets stretch factor 1, so the three share the height equally while none is zoomed.
    auto *grids = new QVBoxLayout();
    grids->setContentsMargins(0, 0, 0, 0);
    grids->addWidget(createBlock(FinanceView::Ausgaben, QStringLiteral("Ausgaben (€):"), QStringLiteral("Ausgaben")), 1);
    grids->addWidget(createBlock(FinanceView::Einnahmen, QStringLiteral("Einnahmen (€):"), QStringLiteral("Einnahmen")), 1);
    grids->addWidget(createBlock(FinanceView::Saldo, QStringLiteral("Saldo (€):"), QStringLiteral("Saldo")), 1);

    // FuelleFilterlisten: the cost bearers and the types, each followed by "keine Einschränkung";
    // at first the first cost bearer and every type.
    auto *choices = new QVBoxLayout();
    choices->setContentsMargins(0, 0, 0, 0);
    // Initial id 0 is the first cost bearer; if the cost-bearer list is empty, id 0 lands on
    // "keine Einschränkung" instead.
    choices->addWidget(createChoice(QStringLiteral("Filter: Kostenträger"), QStringLiteral("rgKostentraeger"),
                                    m_kostentraeger + QStringList{KeineEinschraenkung}, 0, m_kostentraegerGroup));
    // The initial id equals the number of types, which is the position of the appended entry: with
    // four types it is 4, the fifth button.
    choices->addWidget(createChoice(QStringLiteral("Filter: Typ"), QStringLiteral("rgKostenTyp"),
                                    m_typen + QStringList{KeineEinschraenkung}, static_cast<int>(m_typen.size()),
                                    m_typGroup));
    choices->addWidget(createChoice(QStringLiteral("Saldo Gruppierung nach:"), QStringLiteral("rgGruppierung"),
                                    FinanceQueries::gruppierungTexte(), 0, m_gruppierungGroup));
    choices->addStretch(1);

    auto *body = new QHBoxLayout();
    body->addLayout(grids, 1);
    body->addLayout(choices);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createTopRow());
    layout->addLayout(body, 1);

    // Connected before the direct call, so later open or close calls on the views refresh the
    // footers; the direct call fills them for the models as they stand now.
    connect(&m_views, &FinanceViews::refreshed, this, &FinanceTab::showFooters);
    showFooters();
    // Starts unzoomed: this shows every block and disables the top-row buttons, which createTopRow
    // leaves enabled.
    ZoomAus();
}

QWidget *FinanceTab::createBlock(FinanceView view, const QString &caption, const QString &name)
{
    // Fills this view's slot in m_blocks in place; grid() and the zoom lambda read it back from
    // there. All widgets are children of the container, so hiding it hides the caption, zoom
    // button and grid together.
    Block &block = m_blocks[slot(view)];
    block.container = new QWidget(this);
    block.container->setAccessibleName(name);
    block.caption = new QLabel(caption, block.container);
    block.zoomButton = EvaluationWidgets::iconButton(EvaluationIcons::zoomIn(), name + QStringLiteral(" vergrößern"),
                                  QStringLiteral("btZoom") + name, block.container);
    block.grid = new FooterGrid(block.container);
    block.grid->setObjectName(QStringLiteral("Grid") + name);
    block.grid->setModel(m_views.model(view));
    block.grid->setAccessibleCaption(name);
    // Associates the caption label with the table itself rather than the FooterGrid wrapper, for
    // focus and screen readers.
    block.caption->setBuddy(block.grid->view());

    EvaluationWidgets::prepareGrid(block.grid->view(), FinanceQueries::gridColumns(view));

    // The view is captured by value, so each zoom button zooms its own block.
    connect(block.zoomButton, &QToolButton::clicked, this, [this, view] { ZoomEin(view); });

    auto *captionRow = new QHBoxLayout();
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->addWidget(block.caption);
    captionRow->addWidget(block.zoomButton);
    captionRow->addStretch(1);
    auto *layout = new QVBoxLayout(block.container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(captionRow);
    layout->addWidget(block.grid, 1);
    return block.container;
}

QWidget *FinanceTab::createTopRow()
{
    auto *row = new QWidget(this);
    row->setAccessibleName(QStringLiteral("Tabelle"));
    auto *chart = EvaluationWidgets::iconButton(EvaluationIcons::chart(), QStringLiteral("zeige Graphik"), QStringLiteral("btChartFinanz"), row);
    auto *copy = EvaluationWidgets::iconButton(EvaluationIcons::copy(), QStringLiteral("in Zwischenablage kopieren"),
                            QStringLiteral("btCopyZoomGrid"), row);
    copy->setAccessibleName(QStringLiteral("Tabelle in Zwischenablage kopieren"));
    auto *print = EvaluationWidgets::iconButton(EvaluationIcons::print(), QStringLiteral("Drucke Tabelle"), QStringLiteral("btDruckeZoomGrid"), row);
    auto *csv = EvaluationWidgets::iconButton(EvaluationIcons::spreadsheet(), QStringLiteral("als CSV-Datei speichern"),
                           QStringLiteral("btCsvZoomGrid"), row);
    csv->setAccessibleName(QStringLiteral("Tabelle als CSV-Datei speichern"));
    auto *zoomOut = EvaluationWidgets::iconButton(EvaluationIcons::zoomOut(), QStringLiteral("alle Tabellen zeigen"), QStringLiteral("btZoomOut"), row);
    // The array's order is also the order in the row, built by the loop below; ZoomEin and ZoomAus
    // enable and disable all five buttons, zoom-out included.
    m_zoomedActions = {chart, copy, print, csv, zoomOut};

    // Each action goes through actOnZoomed, which emits only while a grid is zoomed and passes
    // that grid's view to the owner.
    connect(chart, &QToolButton::clicked, this, [this] { actOnZoomed(&FinanceTab::chartRequested); });
    connect(copy, &QToolButton::clicked, this, [this] { actOnZoomed(&FinanceTab::copyRequested); });
    connect(print, &QToolButton::clicked, this, [this] { actOnZoomed(&FinanceTab::printRequested); });
    connect(csv, &QToolButton::clicked, this, [this] { actOnZoomed(&FinanceTab::csvRequested); });
    connect(zoomOut, &QToolButton::clicked, this, &FinanceTab::ZoomAus);

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *button : m_zoomedActions)
        layout->addWidget(button);
    layout->addStretch(1);
    return row;
}

QWidget *FinanceTab::createChoice(const QString &caption, const QString &name, const QStringList &entries, int initial,
                                  QButtonGroup *&group)
{
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    // Created into the caller's member pointer through the reference; the box owns the group.
    group = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    // Both filters end in "keine Einschränkung"; a screen reader hears which filter it lifts.
    QString filterName = caption;
    filterName.remove(QStringLiteral("Filter: "));
    for (int i = 0; i < entries.size(); ++i) {
        auto *button = new QRadioButton(entries.at(i), box);
        const bool lifts = entries.at(i) == KeineEinschraenkung;
        button->setAccessibleName(lifts ? filterName + QStringLiteral(": ") + entries.at(i) : entries.at(i));
        // The id is the entry's position, which restriction() and filter() read back through
        // checkedId().
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // Checked before the connect below, so the initial choice does not emit filterChanged; an
    // initial id with no button leaves the group unchecked.
    if (QAbstractButton *chosen = group->button(initial))
        chosen->setChecked(true);
    // A choice counts however it was made: mouse, keyboard, a screen reader's action or the
    // program. Of the two buttons that change, only the one checked now reports it.
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit filterChanged();
    });
    return box;
}

FinanceFilter FinanceTab::filter() const
{
    FinanceFilter filter;
    filter.kostentraeger = restriction(m_kostentraegerGroup, m_kostentraeger);
    filter.typ = restriction(m_typGroup, m_typen);
    // Only id 1 selects JahrKostentraeger; id 0, any other id and -1 (nothing checked) all fall to
    // JahrTypKostentraeger.
    filter.gruppierung = m_gruppierungGroup->checkedId() == 1 ? SaldoGruppierung::JahrKostentraeger
                                                              : SaldoGruppierung::JahrTypKostentraeger;
    return filter;
}

FooterGrid *FinanceTab::grid(FinanceView view) const
{
    return m_blocks[slot(view)].grid;
}

GridSnapshot FinanceTab::snapshot(FinanceView view) const
{
    // Collects only the visible columns in model order, with their on-screen widths in pixels and
    // the matching footer cells, so the printout and CSV file match what the grid shows.
    const QTableView *table = grid(view)->view();
    std::vector<int> columns;
    std::vector<int> widths;
    std::vector<SnapshotCell> footer;
    const std::vector<SnapshotCell> sums = m_views.footer(view);
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        if (table->isColumnHidden(c))
            continue;
        columns.push_back(c);
        widths.push_back(table->columnWidth(c));
        // Indexes the sums by model column; FinanceViews::footer returns one cell per grid column
        // of the view.
        footer.push_back(sums[static_cast<std::size_t>(c)]);
    }
    QString caption = m_blocks[slot(view)].caption->text();
    // Drops the caption's trailing colon: "Ausgaben (€):" becomes "Ausgaben (€)", which also
    // titles the print preview and enters the suggested PDF name.
    caption.chop(1);
    return GridSnapshot::take(*table->model(), columns, widths, footer, caption);
}

void FinanceTab::showFooters()
{
    for (const FinanceView view : AllViews) {
        FooterGrid *footerGrid = grid(view);
        // Cleared first so no text from a previous load remains; only non-empty cells are then
        // written, leaving columns without a sum or label blank.
        footerGrid->clearFooter();
        const std::vector<SnapshotCell> cells = m_views.footer(view);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (!cells[c].text.isEmpty())
                footerGrid->setFooterText(static_cast<int>(c), cells[c].text, cells[c].alignment);
        }
    }
}

void FinanceTab::ZoomEin(FinanceView view)
{
    // Stored so actOnZoomed knows which grid the top-row buttons act on.
    m_zoomed = view;
    for (const FinanceView other : AllViews) {
        Block &block = m_blocks[slot(other)];
        // Every zoom button is hidden, the zoomed block's own too, so only the zoom-out button
        // leads back.
        block.zoomButton->hide();
        block.container->setVisible(other == view);
    }
    for (QToolButton *button : m_zoomedActions)
        button->setEnabled(true);
}

void FinanceTab::ZoomAus()
{
    // With m_zoomed reset, actOnZoomed ignores any click until the next ZoomEin.
    m_zoomed.reset();
    for (Block &block : m_blocks) {
        block.container->show();
        block.zoomButton->show();
    }
    for (QToolButton *button : m_zoomedActions)
        button->setEnabled(false);
}

// Takes a pointer to one of the four request signals and emits it through this object, with the
// zoomed view as argument.
void FinanceTab::actOnZoomed(void (FinanceTab::*signal)(FinanceView))
{
    if (m_zoomed)
        emit(this->*signal)(*m_zoomed);
}

} // namespace zuva
