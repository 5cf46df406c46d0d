// Renders the settings dialog and the About box to PNG files for the documentation:
//   dialog_screenshots <folder>
// The settings dialog shows a sample settings file with two excluded titles.
#include "qt/dialogs/JapaneseFont.h"
#include "qt/dialogs/Setting.h"
#include "qt/dialogs/ver.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fstream>

namespace {

void writeSample(const std::filesystem::path& file) {
    // Binary mode keeps the \r\n pairs as written on platforms that would otherwise translate line
    // ends.
    std::ofstream out(file, std::ios::binary);
    out << "[Display]\r\nYYYY=1\r\nMMDD=1\r\nWeek=1\r\nSec=0\r\nZure=12\r\nDigitalFile=\r\n\r\n"
           "[RmvList]\r\nRMV0001=メモ帳\r\nRMV0002=Mozilla Firefox\r\n\r\n";
}

bool save(QWidget& window, const QDir& folder, const QString& name) {
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    // Exposure alone does not promise a finished picture, so the event loop runs a little longer
    // before the grab.
    QTest::qWait(50);
    const QString path = folder.filePath(name);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Runs before the dialogs are built, so that their fonts resolve through the substitutes.
    JapaneseFont::installSubstitutes();
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialog_screenshots <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Must outlive the dialog that uses the file in it; the folder is deleted when main returns.
    QTemporaryDir settingsFolder;
    const std::filesystem::path settingsFile =
        std::filesystem::path(settingsFolder.path().toStdString()) / "Hovra.INI";
    writeSample(settingsFile);

    TfmSetting setting(settingsFile);
    TAboutBox about(QStringLiteral("0.02"));
    // A failed first picture skips the second. The exit code is then 1, while wrong arguments give
    // 2.
    const bool ok = save(setting, folder, QStringLiteral("settings-dialog.png")) &&
                    save(about, folder, QStringLiteral("about-box.png"));
    return ok ? 0 : 1;
}
