#include "core/app/ClockController.h"

#include "core/app/Tick.h"
#include "core/settings/TextCodec.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds FirstTickDelay{0};

// Runs its step however the scope ends, an escaping exception included.
template <typename Step> class AtScopeEnd {
public:
    explicit AtScopeEnd(Step step) : FStep(std::move(step)) {}
    ~AtScopeEnd() { FStep(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    Step FStep;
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
                                 fs::path programFolder, SettingsReader readSettings, Clock clock,
                                 SteadyClock steadyClock)
    : FHost(host), FServices(services), FProgramFolder(std::move(programFolder)),
      FReadSettings(std::move(readSettings)), FClock(std::move(clock)),
      FSteadyClock(std::move(steadyClock)) {
    if (!FReadSettings)
        FReadSettings = [this] { return SettingsFile::read(settingsFile()); };
}

fs::path ClockController::settingsFile() const {
    if (!FSettingsFolder.empty())
        return FSettingsFolder / TextCodec::toPath(SettingsFile::FileName);
    return SettingsFile::settingsFilePath(FProgramFolder);
}

void ClockController::useSettingsPlace(SettingsPlace place) {
    FSettingsFolder = std::move(place.folder);
    FSettingsNotice = std::move(place.notice);
}

void ClockController::start() {
    LoadSettings();
    FHost.startTickTimer(FirstTickDelay);
    FTickTimerRunning = true;
}

void ClockController::LoadSettings() {
    LoadedSettings loaded = FReadSettings();
    std::vector<std::u16string> problems;
    if (!FSettingsNotice.empty())
        problems.push_back(std::exchange(FSettingsNotice, {}));
    if (!loaded.error.empty())
        problems.push_back(std::move(loaded.error));
    FSettings = std::move(loaded.settings);
    FApplied.reset(); // the glyphs or the dialog may have changed the window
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
    // A tick handed over from another thread can arrive after the timer was stopped: the menu,
    // the settings dialog or the close it would run into have the say.
    if (FPaused || FClosed)
        return;
    const AtScopeEnd keepTime([this] { armNextTick(); });
    readAndApply();
}

bool ClockController::tickAtRest() {
    if (FClosed || FPaused || !FApplied)
        return false;
    const std::optional<WindowAtRest> window = FHost.windowAtRest();
    if (!window)
        return false;
    try {
        decideTick(readSnapshot(window->ownWindow, window->label), FOutcome);
        if (!onlyCaptionDiffers(*FApplied, FOutcome, FRaiseDue))
            return false;
        // A hidden strip's caption waits for the tick that shows it, which sets it anew.
        if (FApplied->shown && FAppliedCaption != FOutcome.caption) {
            if (!FHost.drawCaptionPastToolkit(FOutcome.caption))
                return false;
            FAppliedCaption = FOutcome.caption;
        }
    } catch (const std::exception&) {
        return false;
    }
    armNextTick();
    return true;
}

void ClockController::windowChanged() {
    if (FClosed || FPaused || FFollowAsked)
        return;
    std::chrono::milliseconds delay = FollowGather;
    if (FLastFollow) {
        const auto due = *FLastFollow + FollowInterval;
        const auto now = FSteadyClock();
        if (due > now)
            delay = std::max(delay, std::chrono::ceil<std::chrono::milliseconds>(due - now));
    }
    FFollowAsked = true;
    FHost.startFollowTimer(delay);
}

void ClockController::follow() {
    FFollowAsked = false;
    if (FClosed || FPaused)
        return;
    const auto started = FSteadyClock();
    if (readAndApply())
        FLastFollow = started;
}

bool ClockController::readAndApply() {
    try {
        decideTick(readSnapshot(FHost.ownWindow(), FHost.labelFace()), FOutcome);
        const bool changed = applyOutcome(FOutcome, FRaiseDue);
        FRaiseDue = false;
        return changed;
    } catch (const std::exception&) {
        // A step that fails shows nothing new; the next one tries again.
        return true;
    }
}

TickSnapshot& ClockController::readSnapshot(WindowHandle ownWindow, const LabelFace& label) {
    TickSnapshot& snapshot = FSnapshot;
    snapshot.ownWindow = ownWindow;
    FServices.readWindow(snapshot);
    // The platform reports a raise once: it stays due until a step has acted on it.
    FRaiseDue = FRaiseDue || snapshot.restacked;
    snapshot.power = FServices.readPower();
    snapshot.now = FServices.localTime(FClock());
    snapshot.settings = &FSettings;
    snapshot.shift = FShift;
    snapshot.closingMark = closingMark();
    snapshot.label = label;
    return snapshot;
}

// The fixed order of a tick, each step left out when it would change nothing. Until the step
// has ended nothing is taken as applied, so a step that fails midway is followed by a whole one.
bool ClockController::applyOutcome(const TickOutcome& outcome, bool restacked) {
    const std::optional<Applied> was = std::exchange(FApplied, std::nullopt);
    Applied now = was.value_or(Applied{});
    bool changed = false;
    if (outcome.verdict == Verdict::Hide) {
        changed = hideIfShown(was);
        now.shown = false;
    } else {
        changed = applyPlace(outcome, was, restacked, now);
    }
    FApplied = std::move(now);
    return changed;
}

bool ClockController::applyPlace(const TickOutcome& outcome, const std::optional<Applied>& was,
                                 bool restacked, Applied& now) {
    const bool known = was.has_value();
    if (!known || !was->placed)
        FHost.markPlaced();
    const bool rescaled = !known || was->scale != outcome.scale;
    if (rescaled)
        FHost.setStripScale(outcome.scale);
    const bool newCaption = rescaled || FAppliedCaption != outcome.caption;
    if (newCaption) {
        FAppliedCaption = outcome.caption;
        FHost.setLabelCaption(outcome.caption);
    }
    if (!known || !was->placed)
        FHost.showLabel();
    if (newCaption)
        FHost.fitLabel();
    const bool moved = !known || moves(*was, outcome);
    if (moved)
        FHost.setStripBounds(outcome.left, outcome.top, outcome.width, outcome.height);
    const bool labelMoved = !known || movesLabel(*was, outcome);
    if (labelMoved)
        FHost.moveLabel(outcome.labelLeft, outcome.labelTop);
    now.placed = true;
    now.left = outcome.left;
    now.top = outcome.top;
    now.width = outcome.width;
    now.height = outcome.height;
    now.labelLeft = outcome.labelLeft;
    now.labelTop = outcome.labelTop;
    now.scale = outcome.scale;
    bool changed = !known || newCaption || moved || labelMoved;
    if (!outcome.visible) {
        now.shown = false;
        return hideIfShown(was) || changed;
    }
    if (!known || needsRaise(*was, outcome, restacked)) {
        FHost.showStripOnTop();
        FServices.restoreForeground(outcome.foregroundToRestore);
        changed = true;
    }
    now.shown = true;
    now.foreground = outcome.foregroundToRestore;
    return changed;
}

bool ClockController::hideIfShown(const std::optional<Applied>& was) {
    if (was && !was->shown)
        return false;
    FHost.hideStrip();
    return true;
}

bool ClockController::moves(const Applied& was, const TickOutcome& outcome) {
    return was.left != outcome.left || was.top != outcome.top || was.width != outcome.width ||
           was.height != outcome.height;
}

bool ClockController::movesLabel(const Applied& was, const TickOutcome& outcome) {
    return was.labelLeft != outcome.labelLeft || was.labelTop != outcome.labelTop;
}

// Raised when it was hidden, moved, over another window, or that window may have been raised
// over it; the foreground is handed back after each raise.
bool ClockController::needsRaise(const Applied& was, const TickOutcome& outcome, bool restacked) {
    return !was.shown || moves(was, outcome) || was.foreground != outcome.foregroundToRestore ||
           restacked;
}

// What applyOutcome would do with `outcome`, but for a new caption, is nothing.
bool ClockController::onlyCaptionDiffers(const Applied& was, const TickOutcome& outcome,
                                         bool restacked) {
    if (outcome.verdict == Verdict::Hide)
        return !was.shown;
    if (!was.placed || movesLabel(was, outcome) || was.scale != outcome.scale)
        return false;
    if (!outcome.visible)
        return !was.shown && !moves(was, outcome);
    return !needsRaise(was, outcome, restacked);
}

// A timer that still fires just past each second is left alone: setting it again every
// second would cost more than the tick.
void ClockController::armNextTick() {
    const auto now = FClock();
    if (FTickTimerRunning && onTickPhase(now))
        return;
    FHost.startTickTimer(nextTickDelay(now));
    FTickTimerRunning = true;
}

void ClockController::stopTicks() {
    FHost.stopTickTimer();
    FTickTimerRunning = false;
}

void ClockController::mouseDown(MouseButton button) {
    // One menu at a time: a hot key or a screen reader may ask while a menu or dialog is open.
    if (button != MouseButton::Right || FPaused || FClosed)
        return;
    stopTicks();
    MenuCommand chosen = MenuCommand::None;
    {
        FPaused = true;
        const AtScopeEnd resume([this] { FPaused = false; });
        chosen = FHost.popupMenu();
    }
    // The window may have closed meanwhile (the session ended): nothing more runs.
    if (FClosed)
        return;
    // The menu took the foreground and may have hidden the strip: nothing is taken as applied.
    FApplied.reset();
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
    FApplied.reset();
    stopTicks();
    {
        FPaused = true;
        const AtScopeEnd resume([this] { FPaused = false; });
        FHost.runSettingsDialog(settingsFile());
        // A window that closed while the dialog was up (the session ended) loads nothing.
        if (FClosed)
            return;
        LoadSettings();
    }
    armNextTick();
}

bool ClockController::closeQuery() {
    FClosing = true;
    releaseList();
    return true;
}

void ClockController::closed() {
    FClosed = true;
    stopTicks();
    FHost.stopFollowTimer();
}

void ClockController::releaseList() {
    FSettings.RmvList.clear();
    FSettings.RmvList.shrink_to_fit();
}
