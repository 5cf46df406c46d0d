#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TShadowLabel;

// The version information box: the program's icon, name and version, and the maker's notice.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    // `versionText` is the clock window's version, shown after the word "Version".
    explicit TAboutBox(const QString& versionText, QWidget* owner = nullptr);

    QFrame* Panel1 = nullptr;
    QPushButton* OKButton = nullptr;
    QLabel* ProgramIcon = nullptr;
    TShadowLabel* ShadowLabel1 = nullptr;
    TShadowLabel* Version = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

private:
    void createControls();
    void FormCreate(const QString& versionText);
    void OKButtonClick();
};
