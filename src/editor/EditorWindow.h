#pragma once

#include "DatasetEditor.h"
#include "DatasetRecord.h"
#include "ResultTypeCatalogue.h"
#include "TypedDatasetInput.h"

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace zuva {

class BebauungGrid;
class BesiedelungGrid;
class DatasetChangedError;
class ChildGrid;
class DerivedFields;
class EvaluationPages;
struct DatasetHeading;
class FieldForm;
class LiveBalancePanel;
class MasterData;
class PresetQuery;
class SqlDatabase;
class SonderausgabenGrid;
class SqlMasterData;

// The editor window of one dataset: the header with the dataset's identity, the tabs with every
// input, the child grids and the evaluation, and the buttons. Created hidden (with the start-up
// picture while it reads its presets), shown for the dataset named by ValID, hidden again on
// close and kept for the next dataset. Every way of closing stores what was typed; "Abbrechen"
// throws the typed values of the dataset away first.
class EditorWindow : public DatasetEditor
{
    Q_OBJECT

public:
    EditorWindow(SqlDatabase &user, SqlDatabase &master);
    ~EditorWindow() override;

    DatasetRecord &record() { return *m_record; }
    FieldForm &form() { return *m_form; }
    QTabWidget *tabs() const { return m_tabs; }
    BebauungGrid *bebauung() const { return m_bebauung; }
    BesiedelungGrid *besiedelung() const { return m_besiedelung; }
    SonderausgabenGrid *sonderausgaben() const { return m_sonderausgaben; }
    EvaluationPages *evaluation() const { return m_evaluation; }
    // The strip with the balance of the values as typed.
    LiveBalancePanel *liveBalance() const { return m_live; }
    // The reference data the window calculates with (GUI thread only).
    MasterData &masterData();
    // How the user database stores the values of the dataset tables; read with the first dataset.
    const StoredColumnTypes &storedColumnTypes();

    void storePendingEdits() override;
    // Writes the default preset of every input that has one into the record (a new dataset);
    // the values that follow from them are computed too. Does not store the record.
    void Set_Defaults() override;
    // "Berechnen": stores what was typed and calculates the dataset. Returns whether the
    // calculation succeeded; a failure has been shown to the user.
    bool calculate();

    // Showing reads the dataset named by ValID first; a dataset that no longer exists is
    // reported and the window stays hidden rather than show another dataset's values.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void prepare();
    // The child grids that exist (a grid whose pick lists could not be read is missing).
    QList<ChildGrid *> childGrids() const;
    // The shown dataset as the evaluation prints and queries it: as the user sees it now.
    DatasetHeading heading() const;
    QWidget *createHeader();
    QWidget *createButtons();
    QTabWidget *createTabs();
    QWidget *scrollable(QWidget *page);
    QWidget *createBaugebietPage();
    QWidget *createInfrastrukturPage();
    QWidget *createBesiedelungPage();
    QWidget *createGrundsteuerPage();
    QWidget *createSozInfrastrukturPage();
    QWidget *createFinanzierungPage();
    QWidget *panel(int page, const char *name, QWidget *parent);

    void columnEdited(const QString &column);
    void inputLeft(const QString &column);
    void lookUpMunicipalityName();
    bool commitFocusedInput();
    // Another program saved the dataset since this window loaded it, and nothing was stored: asks
    // whether to reload it (dropping what was typed) or keep the typed values unsaved.
    void offerReload(const DatasetChangedError &changed);
    bool openDataset();
    void cancelAndClose();
    void reportError(const std::exception &error);

    SqlDatabase &m_user;
    SqlDatabase &m_master;
    DatasetRecord *m_record = nullptr;
    FieldForm *m_form = nullptr;
    std::unique_ptr<DerivedFields> m_derived;
    std::unique_ptr<SqlMasterData> m_masterData;
    // The one prepared statement that reads the presets of every combo and pick list.
    std::unique_ptr<PresetQuery> m_presets;
    ResultTypeCatalogue m_catalogue;
    QTabWidget *m_tabs = nullptr;
    BebauungGrid *m_bebauung = nullptr;
    BesiedelungGrid *m_besiedelung = nullptr;
    SonderausgabenGrid *m_sonderausgaben = nullptr;
    EvaluationPages *m_evaluation = nullptr;
    LiveBalancePanel *m_live = nullptr;
    std::optional<StoredColumnTypes> m_columnTypes;
    QPushButton *m_calculate = nullptr;
    QLabel *m_status = nullptr;
    // PG was typed since its name was last looked up.
    bool m_pgTyped = false;
    bool m_placed = false;
};

} // namespace zuva
