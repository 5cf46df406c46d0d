#pragma once

#include "core/settings/ClockSettings.h"

#include <QDialog>

#include <filesystem>
#include <string>

class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TClickCheckBox;
class TEllipsesEdit;
class TSaNumEdit;

// The modal settings dialog: which parts of the date the strip shows, the seconds, the shift to
// the left and the list of window titles over which the strip hides. It reads the settings file
// when it is created and writes it when the user saves.
class TfmSetting : public QDialog {
    Q_OBJECT

public:
    TfmSetting(std::filesystem::path settingsFile, QWidget* owner = nullptr);
    ~TfmSetting() override;

    // Controls, named as the user-facing parts they are.
    QGroupBox* GroupBox1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QListWidget* lboxTitle = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnCan = nullptr;
    QPushButton* btnDel = nullptr;
    QLineEdit* edtTtl = nullptr;
    TSaNumEdit* edtZure = nullptr;
    TEllipsesEdit* edtDigitalFile = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    TClickCheckBox* cboxMMDDDisp = nullptr;
    TClickCheckBox* cboxYYYYDisp = nullptr;
    TClickCheckBox* cboxWeekDisp = nullptr;
    TClickCheckBox* cboxSecDisp = nullptr;

    // The message shown when "追加" or "変更" finds the title edit empty.
    static const QString EmptyTitleMessage;

    // True while the title editor changes a loaded entry rather than adding one.
    bool isChangingEntry() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void createDisplayGroup();
    void createButtonPanel();
    void createExclusionGroup();
    void setTabOrder();

    void FormCreate();
    void btnCancelClick();
    void btnSaveClick();
    void lboxTitleDblClick();
    void btnCanClick();
    void btnDelClick();
    void btnAddClick();
    void edtDigitalFileButtonClick();
    void cboxMMDDClick();

    void loadControls(const ClockSettings& settings, const std::u16string& digitalFile);
    ClockSettings settingsToSave() const;
    void appendTitle(const QString& title);
    int selectedTitleRow() const;
    void showEmptyTitleMessage();
    void setStaysOnTop(bool onTop);
    void showError(const QString& message);

    std::filesystem::path FSettingsFile;
    QString FLoadError;
    bool FLoadErrorShown = false;
};
