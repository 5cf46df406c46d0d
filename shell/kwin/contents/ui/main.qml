// Hovra's strip inside KWin. The program decides everything (whether the strip shows, where,
// and what it shows); this script reports the active window's facts to it over the session
// bus, shows the picture the program draws at the place it names, in a window of its own that
// never takes the focus, and hands clicks back. KWin's scripts cannot receive D-Bus signals,
// so the script reads the strip with ReadStrip, which the program answers when it changes.
// One source for Plasma 5.27 (Qt 5) and Plasma 6 (Qt 6): both register the Workspace and
// Options singletons in org.kde.kwin 3.0 (Plasma 6 gives declarative scripts no `workspace`
// global); what one generation names otherwise (activeClient / activeWindow, clientActivated /
// windowActivated, desktopChanged / desktopsChanged) is tested for, never assumed.
import QtQuick 2.15
import QtQuick.Window 2.15
import org.kde.kwin 3.0

Item {
    id: root

    readonly property string busName: 'org.hovra.Clock'
    readonly property string objectPath: '/org/hovra/Clock'
    readonly property string busInterface: 'org.hovra.Clock.Compositor1'
    readonly property int protocolVersion: 1
    readonly property string attachShortcut: 'HovraClockAttach'
    readonly property string pictureUrlStart: 'data:image/x-portable-pixmap;base64,'

    property bool attached: false
    property bool reading: false
    property int known: 0           // the serial of the strip state last read
    property var windowIds: ({})    // KWin's window ids (uuids) -> the small ids reported
    property int nextWindowId: 1
    property var followed: null     // the active window, whose changes are heard
    property int settingsGeneration: 0
    property var placement: null    // the place read last, applied once its picture shows
    property int menuSerial: 0
    property double lastLeftPress: 0
    property point lastLeftAt: Qt.point(0, 0)
    property bool closing: false

    // A whole number as D-Bus `i`: a JavaScript number that is not tagged as an integer goes
    // out as a double.
    function whole(n) {
        return Math.round(n) | 0;
    }

    // --- the session bus, through KWin's DBusCall (org.kde.kwin 3.0 on 5.27 and 6)
    function makeCall(service, path, iface, method) {
        return Qt.createQmlObject('import org.kde.kwin 3.0; DBusCall { service: "' + service +
            '"; path: "' + path + '"; dbusInterface: "' + iface + '"; method: "' + method + '" }',
            root, 'hovra-dbus');
    }

    property var program: ({})

    function programCall(method) {
        if (!program[method]) {
            program[method] = makeCall(busName, objectPath, busInterface, method);
        }
        return program[method];
    }

    function call(method, args) {
        const c = programCall(method);
        c.arguments = args;
        c.call();
    }

    // --- the program
    function tryAttach() {
        if (closing) {
            return;
        }
        call('Attach', ['kwin ' + kwinVersion(), protocolVersion]);
    }

    function kwinVersion() {
        return typeof Workspace.activeWindow !== 'undefined' ? '6' : '5';
    }

    function attachedNow() {
        attached = true;
        if (!reading) {
            // A program of another run counts its states and menus from the start.
            known = 0;
            menuSerial = 0;
            read();
        }
        report();
    }

    function programGone() {
        attached = false;
        reading = false;
        placement = null;
        strip.visible = false;
        closeMenu();
    }

    function read() {
        reading = true;
        call('ReadStrip', [whole(known)]);
    }

    function stripRead(state) {
        if (!attached || closing) {
            return;
        }
        known = state.serial;
        // Only a picture the program drew, never a file or a network address a stranger on
        // the bus could name.
        if (typeof state.picture === 'string' && state.picture.startsWith(pictureUrlStart)) {
            nextPicture(state.picture);
        }
        placement = state;
        if (!pictures.loading) {
            place(state);
        }
        if (state['menu-serial'] !== undefined && state['menu-serial'] !== menuSerial) {
            menuSerial = state['menu-serial'];
            openMenu(state.menu, state['menu-x'], state['menu-y']);
        }
        read();
    }

    // --- the active window's facts
    function activeWindow() {
        return typeof Workspace.activeWindow !== 'undefined' ? Workspace.activeWindow
                                                             : Workspace.activeClient;
    }

    function idOf(w) {
        const key = String(w.internalId);
        if (windowIds[key] === undefined) {
            windowIds[key] = nextWindowId++;
        }
        return windowIds[key];
    }

    function rect(r) {
        return [whole(r.x), whole(r.y), whole(r.x + r.width), whole(r.y + r.height)];
    }

    function typeOf(w) {
        if (w.normalWindow) {
            return 'normal';
        }
        if (w.dialog) {
            return w.modal ? 'modal-dialog' : 'dialog';
        }
        return w.utility ? 'utility' : 'other';
    }

    // The monitor's scale: Qt's screens inside KWin are its outputs.
    function scaleAt(x, y) {
        const screens = Qt.application.screens;
        for (let i = 0; i < screens.length; ++i) {
            const s = screens[i];
            if (x >= s.virtualX && x < s.virtualX + s.width && y >= s.virtualY &&
                    y < s.virtualY + s.height) {
                return Math.max(1, whole(Math.floor(s.devicePixelRatio)));
            }
        }
        return 1;
    }

    function facts(w) {
        if (!w || w.deleted) {
            return {'id': 0};
        }
        const frame = w.frameGeometry;
        // Plasma 6 tells every window's client area; Plasma 5.27 only a Wayland window's (its
        // surface), so for an X11 window KWin frames the program asks XWayland.
        const knowsClient = w.clientGeometry !== undefined;
        const x11 = w.windowId ? whole(w.windowId) : 0;
        const client = knowsClient ? w.clientGeometry : w.bufferGeometry;
        let decorated;
        if (x11 && !knowsClient) {
            decorated = !w.noBorder && !w.clientSideDecorated;
        } else {
            // KWin draws a title bar where the program's own area starts below the frame's
            // top within it; a program that draws its own has a surface as large as its frame
            // or larger (its shadows).
            decorated = !w.noBorder && client.y > frame.y && client.x >= frame.x &&
                client.x + client.width <= frame.x + frame.width &&
                client.y + client.height <= frame.y + frame.height;
        }
        let titlebar = 'client';
        if (decorated) {
            titlebar = 'compositor';
        } else if (w.noBorder) {
            titlebar = 'none';
        }
        const scale = scaleAt(frame.x + frame.width / 2, frame.y + frame.height / 2);
        return {
            'id': idOf(w),
            'title': String(w.caption),
            'frame': rect(frame),
            'client': rect(decorated && (knowsClient || !x11) ? client : frame),
            'x11-window': x11,
            'type': typeOf(w),
            'titlebar': titlebar,
            'frames': 'kwin',
            'fullscreen': Boolean(w.fullScreen),
            'minimized': Boolean(w.minimized),
            'can-minimize': Boolean(w.minimizable),
            'can-maximize': Boolean(w.maximizable),
            'can-close': Boolean(w.closeable),
            'resizable': Boolean(w.resizeable),
            'scale': scale,
            'stage-scale': scale,
            'app-id': String(w.desktopFileName || w.resourceClass || ''),
            'pid': Math.max(0, whole(w.pid || 0)),
            'settings': settingsGeneration,
        };
    }

    function report() {
        if (attached) {
            call('WindowChanged', [facts(followed)]);
        }
    }

    function follow(w) {
        followed = w || null;
        report();
    }

    Connections {
        target: Workspace
        ignoreUnknownSignals: true
        function onClientActivated(w) { root.follow(w); }
        function onWindowActivated(w) { root.follow(w); }
    }

    // The active window's changes, by the names of both API generations.
    Connections {
        target: root.followed
        ignoreUnknownSignals: true
        function onFrameGeometryChanged() { root.report(); }
        function onClientGeometryChanged() { root.report(); }
        function onCaptionChanged() { root.report(); }
        function onFullScreenChanged() { root.report(); }
        function onMinimizedChanged() { root.report(); }
        function onClientMinimized() { root.report(); }
        function onClientUnminimized() { root.report(); }
        function onNoBorderChanged() { root.report(); }
        function onDecorationChanged() { root.report(); }
        function onDesktopChanged() { root.report(); }
        function onDesktopsChanged() { root.report(); }
        function onClientMaximizedStateChanged() { root.report(); }
        function onMaximizedChanged() { root.report(); }
        function onCloseableChanged() { root.report(); }
        function onWindowClosed() { root.follow(root.activeWindow()); }
        function onClosed() { root.follow(root.activeWindow()); }
    }

    // kwinrc read again by KWin: the program reads the layouts again.
    Connections {
        target: Options
        ignoreUnknownSignals: true
        function onConfigChanged() {
            root.settingsGeneration++;
            root.report();
        }
    }

    // --- the picture, loaded into the hidden one of two images and shown once it is ready,
    // so the strip never shows an empty frame between two pictures
    QtObject {
        id: pictures
        property int front: 0
        property bool loading: false
    }

    function nextPicture(url) {
        const back = pictures.front === 0 ? imageB : imageA;
        pictures.loading = true;
        back.source = url;
        pictureLoaded(back);
    }

    function pictureLoaded(image) {
        if (!pictures.loading || image === (pictures.front === 0 ? imageA : imageB)) {
            return;
        }
        if (image.status === Image.Loading) {
            return;
        }
        pictures.loading = false;
        if (image.status === Image.Ready) {
            pictures.front = pictures.front === 0 ? 1 : 0;
        }
        if (placement) {
            place(placement);
        }
    }

    function place(state) {
        if (!state.shown) {
            strip.visible = false;
            return;
        }
        strip.width = state.width;
        strip.height = state.height;
        if (!strip.visible) {
            strip.show();
        }
        strip.x = state.x;
        strip.y = state.y;
    }

    Window {
        id: strip
        flags: Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus |
            Qt.X11BypassWindowManagerHint | Qt.WindowStaysOnTopHint
        color: 'black'
        title: 'Hovra'
        visible: false

        Image {
            id: imageA
            anchors.fill: parent
            visible: pictures.front === 0
            smooth: false
            cache: false
            onStatusChanged: root.pictureLoaded(imageA)
        }
        Image {
            id: imageB
            anchors.fill: parent
            visible: pictures.front === 1
            smooth: false
            cache: false
            onStatusChanged: root.pictureLoaded(imageB)
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.MiddleButton | Qt.RightButton
            onPressed: (mouse) => root.pressed(mouse.button, strip.x + mouse.x, strip.y + mouse.y)
            // Qt 6 may hand the second press of a double click over as a double click alone.
            onDoubleClicked: (mouse) => {
                if (mouse.button === Qt.LeftButton) {
                    root.doubleClicked();
                }
            }
        }
    }

    function pressed(button, x, y) {
        if (!attached) {
            return;
        }
        const number = button === Qt.LeftButton ? 1 : button === Qt.MiddleButton ? 2 : 3;
        const now = Date.now();
        const near = Math.abs(x - lastLeftAt.x) <= Qt.styleHints.startDragDistance &&
            Math.abs(y - lastLeftAt.y) <= Qt.styleHints.startDragDistance;
        if (number === 1 && near && now - lastLeftPress <= Qt.styleHints.mouseDoubleClickInterval) {
            lastLeftPress = 0;
            doubleClicked();
            return;
        }
        lastLeftPress = number === 1 ? now : 0;
        lastLeftAt = Qt.point(x, y);
        call('Pressed', [number, whole(x), whole(y)]);
    }

    // One DoubleClicked for one double click, however Qt reported it (a second press, a
    // double-click event or both).
    property double doubleClickSent: 0

    function doubleClicked() {
        const now = Date.now();
        if (now - doubleClickSent <= Qt.styleHints.mouseDoubleClickInterval) {
            return;
        }
        doubleClickSent = now;
        call('DoubleClicked', []);
    }

    // The system palette's colour, or `fallback` where KWin's gives none (KWin 6's palette may
    // be fully transparent, which leaves a menu without a background).
    function opaque(colour, fallback) {
        return colour && colour.a > 0 ? colour : fallback;
    }

    // --- the menu the program asks for, with its texts; its answer is the chosen item's index
    SystemPalette {
        id: palette
        colorGroup: SystemPalette.Active
    }

    property int menuChosen: -1
    property bool menuAnswered: true
    // The open menu: a window made for each menu (KWin 6 no longer paints a popup window that
    // was shown once and hidden).
    property var menu: null

    function openMenu(items, x, y) {
        if (menu) {
            // Replaced by the newer menu, unanswered.
            const old = menu;
            menu = null;
            old.destroy();
        }
        menuAnswered = false;
        menuChosen = -1;
        menu = menuWindow.createObject(root, {'items': items, 'x': x, 'y': y});
        menu.show();
        // Where KWin 6 placed it on showing, it goes where it was asked for.
        menu.x = x;
        menu.y = y;
        menu.requestActivate();
    }

    function menuClosed(window) {
        if (window !== menu) {
            return;
        }
        menu = null;
        // Not inside its own signal: Qt finishes closing the popup (its pointer grab) first.
        Qt.callLater(function() { window.destroy(); });
        if (menuAnswered) {
            return;
        }
        menuAnswered = true;
        if (attached) {
            call('MenuClosed', [whole(menuChosen)]);
        }
    }

    function closeMenu() {
        if (menu) {
            menu.close();
        }
    }

    function choose(index) {
        menuChosen = index;
        closeMenu();
    }

    Component {
        id: menuWindow

        Window {
            id: popup
            property var items: []
            flags: Qt.Popup | Qt.X11BypassWindowManagerHint
            color: root.opaque(palette.window, '#eff0f1')
            width: menuColumn.width + 2
            height: menuColumn.height + 2
            onVisibleChanged: {
                if (!visible) {
                    root.menuClosed(popup);
                }
            }

            Rectangle {
                anchors.fill: parent
                color: 'transparent'
                border.color: root.opaque(palette.mid, '#a0a4a8')
            }
            Column {
                id: menuColumn
                x: 1
                y: 1
                focus: true
                Keys.onEscapePressed: popup.close()
                Keys.onPressed: (event) => {
                    for (let i = 0; i < popup.items.length; ++i) {
                        const text = String(popup.items[i]);
                        const open = text.lastIndexOf('(');
                        if (open >= 0 && event.text.length === 1 &&
                                text.charAt(open + 1).toLowerCase() === event.text.toLowerCase()) {
                            root.choose(i);
                            event.accepted = true;
                        }
                    }
                }
                Repeater {
                    model: popup.items
                    delegate: Rectangle {
                        width: Math.max(menuText.implicitWidth + 40, 160)
                        height: menuText.implicitHeight + 12
                        color: hover.containsMouse ? root.opaque(palette.highlight, '#3daee9')
                                                   : 'transparent'
                        Text {
                            id: menuText
                            x: 20
                            anchors.verticalCenter: parent.verticalCenter
                            text: String(modelData)
                            textFormat: Text.PlainText
                            color: hover.containsMouse
                                ? root.opaque(palette.highlightedText, '#ffffff')
                                : root.opaque(palette.windowText, '#232629')
                        }
                        MouseArea {
                            id: hover
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: root.choose(index)
                        }
                    }
                }
            }
        }
    }

    // --- start and end
    function replied(method, returnValue) {
        if (method === 'Attach') {
            attachedNow();
        } else if (method === 'ReadStrip') {
            stripRead(returnValue[0]);
        }
    }

    function failed(method) {
        if (method === 'Attach') {
            // No clock runs (it ended, or has not started): wait until a new one asks.
            programGone();
        } else if (method === 'ReadStrip') {
            readFailed();
        }
    }

    // A read the program did not answer: it may have ended, or it lives on and no longer
    // counts this side as attached (a call that ran out of time, a peer it dropped). Attaching
    // again tells which; an Attach that fails then means it ended.
    function readFailed() {
        reading = false;
        attached = false;
        if (!closing) {
            reattach.restart();
        }
    }

    // A short pause, so that a program that keeps failing reads is not asked in a tight loop.
    Timer {
        id: reattach
        interval: 250
        onTriggered: root.tryAttach()
    }

    function registerAttachShortcut() {
        const text = 'Hovra: show the clock (asked by the hovra program)';
        if (typeof KWin !== 'undefined' && typeof KWin.registerShortcut === 'function') {
            KWin.registerShortcut(attachShortcut, text, '', function() { root.tryAttach(); });
            return;
        }
        const handler = Qt.createQmlObject('import org.kde.kwin 3.0; ShortcutHandler { name: "' +
            attachShortcut + '"; text: "' + text + '"; sequence: "" }', root, 'hovra-shortcut');
        handler.activated.connect(function() { root.tryAttach(); });
    }

    Component.onCompleted: {
        // Detach too is made now: while the script is unloaded, nothing new can be made.
        programCall('Detach');
        for (const method of ['Attach', 'ReadStrip']) {
            const c = programCall(method);
            c.finished.connect(function(returnValue) { root.replied(method, returnValue); });
            c.failed.connect(function() { root.failed(method); });
        }
        registerAttachShortcut();
        followed = activeWindow();
        tryAttach();
    }

    Component.onDestruction: {
        closing = true;
        strip.visible = false;
        if (attached) {
            call('Detach', []);
        }
    }
}
