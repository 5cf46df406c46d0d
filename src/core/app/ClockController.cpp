#include "core/app/ClockController.h"

#include "core/app/Tick.h"
#include "core/settings/TextCodec.h"

#include <exception>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds FirstTickDelay{0};

// Arms the next tick however the tick ends, an escaping exception included.
class TimerRestart {
public:
    explicit TimerRestart(std::function<void()> arm) : FArm(std::move(arm)) {}
    ~TimerRestart() { FArm(); }
    TimerRestart(const TimerRestart&) = delete;
    TimerRestart& operator=(const TimerRestart&) = delete;

private:
    std::function<void()> FArm;
};

// A relative DigitalFile names a file in the program's folder, joined as paths so that the
// folder's own bytes are kept whatever their encoding.
fs::path glyphPicturePath(const fs::path& programFolder, std::u16string_view digitalFile) {
    const fs::path named = TextCodec::toPath(digitalFile);
    return named.is_relative() ? programFolder / named : named;
}

// A path as the user reads it; bytes that are no text show as replacement characters.
std::u16string shown(fs::path path) {
    return TextCodec::fromPath(path.make_preferred());
}

std::u16string joined(const std::vector<std::u16string>& problems) {
    std::u16string message;
    for (const std::u16string& problem : problems) {
        if (!message.empty())
            message += u"\n\n";
        message += problem;
    }
    return message;
}

} // namespace

ClockController::ClockController(ClockWindowHost& host, ClockServices& services,
                                 fs::path programFolder, SettingsReader readSettings, Clock clock)
    : FHost(host), FServices(services), FProgramFolder(std::move(programFolder)),
      FReadSettings(std::move(readSettings)), FClock(std::move(clock)) {
    if (!FReadSettings)
        FReadSettings = [this] { return SettingsFile::read(settingsFile()); };
}

fs::path ClockController::settingsFile() const {
    return SettingsFile::settingsFilePath(FProgramFolder);
}

void ClockController::start() {
    LoadSettings();
    FHost.startTickTimer(FirstTickDelay);
}

void ClockController::LoadSettings() {
    LoadedSettings loaded = FReadSettings();
    std::vector<std::u16string> problems;
    if (!loaded.error.empty())
        problems.push_back(std::move(loaded.error));
    FSettings = std::move(loaded.settings);
    if (FClosing)
        releaseList();
    FShift = readShift(FSettings.ZureText);
    if (!loaded.digitalFile.empty())
        loadGlyphPicture(loaded.digitalFile, problems);
    if (!problems.empty())
        FHost.showLoadProblems(joined(problems));
}

void ClockController::loadGlyphPicture(std::u16string_view digitalFile,
                                       std::vector<std::u16string>& problems) {
    const fs::path file = glyphPicturePath(FProgramFolder, digitalFile);
    std::u16string why;
    if (FHost.loadGlyphPicture(file, why)) {
        FGlyphPicture = file;
        return;
    }
    // The label keeps the picture it had: say which one the clock goes on with.
    std::u16string problem = u"文字の画像を読み込めませんでした。";
    problem += FGlyphPicture.empty() ? u"内蔵の文字で表示します。"
                                     : u"前に読み込んだ文字の画像で表示を続けます。";
    problem += u"\n" + shown(file) + u"\n(" + why + u")";
    if (!FGlyphPicture.empty())
        problem += u"\n表示中の画像: " + shown(FGlyphPicture);
    problems.push_back(std::move(problem));
}

void ClockController::tick() {
    FHost.stopTickTimer();
    const TimerRestart restart([this] { armNextTick(); });
    try {
        applyOutcome(decideTick(readSnapshot()));
    } catch (const std::exception&) {
        // A tick that fails shows nothing new; the next one tries again.
    }
}

TickSnapshot& ClockController::readSnapshot() {
    TickSnapshot& snapshot = FSnapshot;
    snapshot.ownWindow = FHost.ownWindow();
    FServices.readWindow(snapshot);
    snapshot.power = FServices.readPower();
    snapshot.now = FServices.localTime(FClock());
    snapshot.settings = &FSettings;
    snapshot.shift = FShift;
    snapshot.closingMark = closingMark();
    snapshot.label = FHost.labelFace();
    return snapshot;
}

void ClockController::applyOutcome(const TickOutcome& outcome) {
    if (outcome.verdict == Verdict::Hide) {
        FHost.hideStrip();
        return;
    }
    FHost.markPlaced();
    FHost.setLabelCaption(outcome.caption);
    FHost.showLabel();
    FHost.fitLabel();
    FHost.setStripBounds(outcome.left, outcome.top, outcome.width, outcome.height);
    FHost.moveLabel(outcome.labelLeft, outcome.labelTop);
    if (!outcome.visible) {
        FHost.hideStrip();
        return;
    }
    FHost.showStripOnTop();
    FServices.restoreForeground(outcome.foregroundToRestore);
}

void ClockController::armNextTick() {
    FHost.startTickTimer(nextTickDelay(FClock()));
}

void ClockController::mouseDown(MouseButton button) {
    if (button != MouseButton::Right)
        return;
    FHost.stopTickTimer();
    const MenuCommand chosen = FHost.popupMenu();
    armNextTick();
    command(chosen);
}

void ClockController::doubleClick() {
    FHost.closeWindow();
}

void ClockController::command(MenuCommand chosen) {
    switch (chosen) {
    case MenuCommand::Setting:
        settingsCycle();
        break;
    case MenuCommand::Ver:
        // The clock keeps ticking while the box is open.
        FHost.runAboutBox();
        break;
    case MenuCommand::End:
        FHost.closeWindow();
        break;
    case MenuCommand::None:
        break;
    }
}

void ClockController::settingsCycle() {
    // No tick runs while the settings are edited and reloaded, so the strip never moves meanwhile.
    FHost.hideStrip();
    FHost.stopTickTimer();
    FHost.runSettingsDialog(settingsFile());
    LoadSettings();
    armNextTick();
}

bool ClockController::closeQuery() {
    FClosing = true;
    releaseList();
    return true;
}

void ClockController::closed() {
    FHost.stopTickTimer();
}

void ClockController::releaseList() {
    FSettings.RmvList.clear();
    FSettings.RmvList.shrink_to_fit();
}
