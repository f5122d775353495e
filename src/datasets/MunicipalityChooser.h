#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace zuva {

class MunicipalityTableModel;
class SqlDatabase;

// Modal dialog in which the user picks the municipality of a new dataset by typing the beginning
// of its name. Use: exec(), and on QDialog::Accepted read pg().
class MunicipalityChooser : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(qint64 pg READ pg)

public:
    // Lists every municipality at once; throws ZuvaError if the master table cannot be read.
    explicit MunicipalityChooser(SqlDatabase &master, QWidget *parent = nullptr);

    // The confirmed municipality number; 0 and hasPg() false until the user confirmed a row.
    qint64 pg() const { return m_pg.value_or(0); }
    bool hasPg() const { return m_pg.has_value(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runSearch(const QString &text);
    void confirmRow(int row);

    MunicipalityTableModel *m_model = nullptr;
    QLineEdit *m_search = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    std::optional<qint64> m_pg;
};

} // namespace zuva
