#include "AreaCalculator.h"

#include "ExactDecimal.h"
#include "NumberEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zuva {

namespace {

// The usual width of a connection road, m.
constexpr double StandardWidth = 8.5;
// The area shows at most as many significant digits as a double holds for sure.
constexpr int AreaDigits = 15;

NumberEdit *addRow(QGridLayout *grid, const QString &caption, QWidget *parent)
{
    auto *input = new NumberEdit(NumberEdit::GeneralFormat, parent);
    // The calculator computes with every input; none can be left empty.
    input->setEmptyAllowed(false);
    QString spoken = caption;
    spoken.chop(1);
    input->setAccessibleName(spoken);
    auto *label = new QLabel(caption, parent);
    label->setBuddy(input);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(input, row, 1);
    return input;
}

std::optional<qint64> wholeOf(const NumberEdit *input)
{
    const std::optional<ExactDecimal> number = ExactDecimal::fromVariant(input->value());
    if (!number)
        return std::nullopt;
    return number->wholePart();
}

} // namespace

AreaCalculator::AreaCalculator(QWidget *editor) : QDialog(editor)
{
    setWindowTitle(QStringLiteral("Berechne Fläche:"));
    setAccessibleName(QStringLiteral("Berechne Fläche"));
    // A title without buttons: the calculator is closed with OK.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *grid = new QGridLayout();
    m_edLaufmeter = addRow(grid, QStringLiteral("Laufmeter:"), this);
    m_edBreite = addRow(grid, QStringLiteral("Breite:"), this);
    m_edFlaeche = addRow(grid, QStringLiteral("Fläche:"), this);
    m_edLaufmeter->setObjectName(QStringLiteral("edLaufmeter"));
    m_edBreite->setObjectName(QStringLiteral("edBreite"));
    m_edFlaeche->setObjectName(QStringLiteral("edFlaeche"));
    m_edFlaeche->setDisplayOnly(true);

    m_btOK = new QPushButton(QStringLiteral("OK"), this);
    m_btOK->setObjectName(QStringLiteral("btOK"));
    m_btOK->setAccessibleName(QStringLiteral("OK"));
    m_btOK->setDefault(true);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_btOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_edLaufmeter->setValue(0.0);
    m_edBreite->setValue(StandardWidth);
    m_edFlaeche->setValue(0.0);

    connect(m_edLaufmeter, &NumberEdit::left, this, &AreaCalculator::edLaufmeterExit);
    connect(m_edBreite, &NumberEdit::left, this, &AreaCalculator::edLaufmeterExit);
    connect(m_btOK, &QPushButton::clicked, this, &AreaCalculator::accept);
}

void AreaCalculator::setArea(qint64 squareMetres)
{
    m_edFlaeche->setValue(double(squareMetres));
}

std::optional<qint64> AreaCalculator::wholeArea() const
{
    return wholeOf(m_edFlaeche);
}

std::optional<qint64> AreaCalculator::wholeRunningMetres() const
{
    return wholeOf(m_edLaufmeter);
}

void AreaCalculator::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void AreaCalculator::FormShow()
{
    // The running metres that the area makes at the width, cut to whole metres.
    const std::optional<ExactDecimal> area = ExactDecimal::fromVariant(m_edFlaeche->value());
    const std::optional<ExactDecimal> width = ExactDecimal::fromVariant(m_edBreite->value());
    if (!area || !width)
        return;
    if (const std::optional<qint64> metres = area->truncatedQuotient(*width))
        m_edLaufmeter->setValue(double(*metres));
}

void AreaCalculator::edLaufmeterExit()
{
    const std::optional<ExactDecimal> metres = ExactDecimal::fromVariant(m_edLaufmeter->value());
    const std::optional<ExactDecimal> width = ExactDecimal::fromVariant(m_edBreite->value());
    if (!metres || !width)
        return;
    // The exact product as the input shows it, so that OK takes the whole m² the user sees.
    m_edFlaeche->setValue((*metres * *width).roundedToSignificant(AreaDigits).toDouble());
}

void AreaCalculator::accept()
{
    for (NumberEdit *input : {m_edLaufmeter, m_edBreite}) {
        if (!input->hasFocus())
            continue;
        if (!input->commit())
            return;
        edLaufmeterExit();
    }
    QDialog::accept();
}

} // namespace zuva
