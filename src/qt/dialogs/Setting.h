#pragma once

#include "core/dialogs/SettingModel.h"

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
// the left and the list of window titles over which the strip hides. Its SettingModel reads
// the settings file when the dialog is created, decides the title editor and writes the file
// when the user saves; the dialog draws, forwards the user's input and shows the outcome.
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

    void forwardClicks(TClickCheckBox* box, DisplaySwitch which);
    void loadControls();
    TitleSelection selectedTitle() const;
    void showEditorMode();
    void showTitleResult(const TitleResult& result);
    void showEmptyTitleMessage();
    void setStaysOnTop(bool onTop);
    void showError(const QString& message);

    SettingModel FModel;
    bool FLoadErrorShown = false;
};
