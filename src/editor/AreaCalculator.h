#pragma once

#include <QDialog>

#include <optional>

class QPushButton;

namespace zuva {

class NumberEdit;

// The small calculator behind "Berechne Fläche" of the external connection: running metres of
// road × width = area. Opens on the road area the dataset has, as running metres at the width
// of 8,5 m; leaving the running metres or the width recomputes the area. Only OK closes it with
// a result; it is bound to no column, the caller writes what OK took.
class AreaCalculator : public QDialog
{
    Q_OBJECT

public:
    explicit AreaCalculator(QWidget *editor);

    // The area to open with, m².
    void setArea(qint64 squareMetres);

    // What OK takes: the area as shown in whole m², the running metres in whole metres, both cut
    // toward zero; none for a number beyond 64 bits.
    std::optional<qint64> wholeArea() const;
    std::optional<qint64> wholeRunningMetres() const;

    // A number typed into the focused input and confirmed with Enter counts as if it had been
    // left: it is checked and the area follows before the calculator closes.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void edLaufmeterExit();

    NumberEdit *m_edLaufmeter = nullptr;
    NumberEdit *m_edBreite = nullptr;
    NumberEdit *m_edFlaeche = nullptr;
    QPushButton *m_btOK = nullptr;
};

} // namespace zuva
