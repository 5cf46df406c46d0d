// Hovra's strip inside GNOME Shell. The program decides everything (whether the strip shows,
// where, and what it shows); this side reports the active window's facts to it over the
// session bus, shows the picture it sends at the place it names just above that window, and
// hands clicks back. Written once: the build wraps it into the module form of each GNOME
// version (the 43/44 `imports` form, the 45+ ES module form).

const HovraBusName = 'org.hovra.Clock';
const HovraObjectPath = '/org/hovra/Clock';
const HovraInterface = 'org.hovra.Clock.Compositor1';
// Owned while the extension runs, so the program sees at start that it answers.
const HovraPresenceName = 'org.hovra.Clock.GnomeShell';
const HovraProtocolVersion = 1;
const HovraStripName = 'hovra-strip';

const HovraWindowTypes = new Map([
    [Meta.WindowType.NORMAL, 'normal'],
    [Meta.WindowType.DIALOG, 'dialog'],
    [Meta.WindowType.MODAL_DIALOG, 'modal-dialog'],
    [Meta.WindowType.UTILITY, 'utility'],
]);

function hovraRect(r) {
    return new GLib.Variant('(iiii)', [r.x, r.y, r.x + r.width, r.y + r.height]);
}

// A window without the shell's frame draws its own title bar: every Wayland window does; an
// X11 one does when it sets frame extents (its shadows: the buffer reaches past the frame).
// Mutter 47 dropped the call that said so.
function hovraClientDecorated(window) {
    if (typeof window.is_client_decorated === 'function')
        return window.is_client_decorated();
    if (window.get_client_type() === Meta.WindowClientType.WAYLAND)
        return true;
    const frame = window.get_frame_rect();
    const buffer = window.get_buffer_rect();
    return buffer.x !== frame.x || buffer.y !== frame.y || buffer.width !== frame.width ||
        buffer.height !== frame.height;
}

// Device pixels per stage pixel where the window is drawn: the monitor's scale when the shell
// lays monitors out in logical pixels, 1 when in device pixels. The window's actor draws at it.
function hovraStageScale(window) {
    const actor = window.get_compositor_private();
    const scale = actor ? actor.get_resource_scale() : 1;
    return Math.max(1, Math.floor(scale));
}

class HovraClock {
    enable() {
        this._program = null; // the program's unique name while it runs
        this._window = null;
        this._windowSignals = [];
        this._shownOver = 0;
        this._menu = null;
        this._wmSettings = new Gio.Settings({schema_id: 'org.gnome.desktop.wm.preferences'});
        this._lastPrimary = null; // the last left press that may begin a double click

        this._image = new St.ImageContent();
        this._strip = new St.Widget({
            name: HovraStripName, reactive: true, visible: false, content: this._image,
        });
        this._strip.connect('button-press-event', (actor, event) => this._pressed(event));
        global.window_group.add_child(this._strip);

        this._displaySignals = [
            global.display.connect('notify::focus-window', () => this._focusChanged()),
            global.display.connect('restacked', () => this._restack()),
        ];
        this._settingsSignal = this._wmSettings.connect('changed::button-layout',
            () => this._report());
        this._presence = Gio.bus_own_name(Gio.BusType.SESSION, HovraPresenceName,
            Gio.BusNameOwnerFlags.NONE, null, null, null);
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, HovraBusName,
            Gio.BusNameWatcherFlags.NONE,
            (connection, name, owner) => this._programAppeared(owner),
            () => this._programVanished());
        this._focusChanged();
    }

    disable() {
        Gio.bus_unwatch_name(this._watch);
        Gio.bus_unown_name(this._presence);
        if (this._program)
            this._call('Detach', null);
        this._programVanished();
        this._followWindow(null);
        this._displaySignals.forEach(id => global.display.disconnect(id));
        this._wmSettings.disconnect(this._settingsSignal);
        this._strip.destroy();
        this._strip = null;
        this._image = null;
        this._wmSettings = null;
    }

    // --- the program
    _programAppeared(owner) {
        this._programVanished();
        this._program = owner;
        this._subscription = Gio.DBus.session.signal_subscribe(owner, HovraInterface, null,
            HovraObjectPath, null, Gio.DBusSignalFlags.NONE,
            (connection, sender, path, iface, signal, parameters) =>
                this._programSaid(signal, parameters.deepUnpack()));
        this._call('Attach', new GLib.Variant('(su)',
            ['gnome-shell ' + Config.PACKAGE_VERSION, HovraProtocolVersion]));
        this._report();
    }

    _programVanished() {
        if (this._subscription) {
            Gio.DBus.session.signal_unsubscribe(this._subscription);
            this._subscription = 0;
        }
        this._program = null;
        this._closeMenu();
        if (this._strip)
            this._strip.hide();
    }

    _call(method, parameters) {
        if (!this._program)
            return;
        Gio.DBus.session.call(this._program, HovraObjectPath, HovraInterface, method, parameters,
            null, Gio.DBusCallFlags.NO_AUTO_START, -1, null, (connection, result) => {
                try {
                    connection.call_finish(result);
                } catch (e) {
                    log(`Hovra: ${method}: ${e.message}`);
                }
            });
    }

    _programSaid(signal, args) {
        switch (signal) {
        case 'StripPicture':
            this._showPicture(...args);
            break;
        case 'StripShown':
            this._place(...args);
            break;
        case 'StripHidden':
            this._shownOver = 0;
            this._strip.hide();
            break;
        case 'MenuRequested':
            this._openMenu(...args);
            break;
        }
    }

    // --- the active window's facts
    _focusChanged() {
        this._followWindow(global.display.focus_window);
        this._report();
    }

    _followWindow(window) {
        if (this._window)
            this._windowSignals.forEach(id => this._window.disconnect(id));
        this._windowSignals = [];
        this._window = window;
        if (!window)
            return;
        const report = () => this._report();
        this._windowSignals = ['position-changed', 'size-changed', 'notify::title',
            'notify::fullscreen', 'notify::maximized-horizontally', 'notify::maximized-vertically',
            'notify::minimized', 'notify::decorated', 'workspace-changed', 'unmanaged',
        ].map(name => window.connect(name, report));
    }

    _facts(window) {
        if (!window || window.is_override_redirect())
            return {id: new GLib.Variant('t', 0)};
        const frame = window.get_frame_rect();
        const client = window.frame_rect_to_client_rect(frame);
        const monitor = window.get_monitor();
        const scale = monitor >= 0 ? global.display.get_monitor_scale(monitor) : 1;
        let titlebar = 'none';
        if (window.decorated)
            titlebar = 'compositor';
        else if (hovraClientDecorated(window))
            titlebar = 'client';
        const gtk = window.get_gtk_application_id() !== null ||
            window.get_gtk_unique_bus_name() !== null;
        return {
            'id': new GLib.Variant('t', window.get_id()),
            'title': new GLib.Variant('s', window.get_title() ?? ''),
            'frame': hovraRect(frame),
            'client': hovraRect(client),
            'type': new GLib.Variant('s', HovraWindowTypes.get(window.get_window_type()) ?? 'other'),
            'titlebar': new GLib.Variant('s', titlebar),
            'toolkit': new GLib.Variant('s', gtk ? 'gtk' : ''),
            'fullscreen': new GLib.Variant('b', window.is_fullscreen()),
            'maximized': new GLib.Variant('b',
                window.maximized_horizontally && window.maximized_vertically),
            'minimized': new GLib.Variant('b', window.minimized),
            'can-minimize': new GLib.Variant('b', window.can_minimize()),
            'can-maximize': new GLib.Variant('b', window.can_maximize()),
            'can-close': new GLib.Variant('b', window.can_close()),
            'resizable': new GLib.Variant('b', window.resizeable),
            'scale': new GLib.Variant('i', Math.max(1, Math.floor(scale))),
            'stage-scale': new GLib.Variant('i', hovraStageScale(window)),
            'button-layout': new GLib.Variant('s', this._wmSettings.get_string('button-layout')),
            'app-id': new GLib.Variant('s', window.get_wm_class() ?? ''),
        };
    }

    _report() {
        if (!this._program)
            return;
        this._call('WindowChanged', new GLib.Variant('(a{sv})', [this._facts(this._window)]));
    }

    // --- what the program shows
    _showPicture(width, height, rgb) {
        // GNOME 46 and later take the Cogl context first.
        if (this._image.set_data.length > 5) {
            const context = global.stage.context.get_backend().get_cogl_context();
            this._image.set_data(context, rgb, Cogl.PixelFormat.RGB_888, width, height, width * 3);
        } else {
            this._image.set_data(rgb, Cogl.PixelFormat.RGB_888, width, height, width * 3);
        }
        this._pictureSize = [width, height];
    }

    _place(windowId, left, top, width, height) {
        this._shownOver = windowId;
        this._strip.set_position(left, top);
        this._strip.set_size(width, height);
        this._restack();
        this._strip.show();
    }

    // Just above the window it stands over, so a window that covers that one covers it too.
    _restack() {
        if (!this._shownOver)
            return;
        const window = global.display.list_all_windows().find(w => w.get_id() === this._shownOver);
        const actor = window ? window.get_compositor_private() : null;
        if (actor && actor.get_parent() === global.window_group)
            global.window_group.set_child_above_sibling(this._strip, actor);
    }

    // --- the mouse and the menu
    _pressed(event) {
        const [x, y] = event.get_coords();
        const button = event.get_button();
        if (button === Clutter.BUTTON_PRIMARY && this._secondClick(event.get_time(), x, y))
            this._call('DoubleClicked', null);
        else
            this._call('Pressed', new GLib.Variant('(uii)', [button, Math.round(x), Math.round(y)]));
        if (button !== Clutter.BUTTON_PRIMARY)
            this._lastPrimary = null;
        return Clutter.EVENT_STOP;
    }

    // Clutter no longer counts clicks (mutter 42): a left press is the second of a double click
    // when it comes within the shell's double-click time and distance of the first. A third
    // begins anew. Any other button's press breaks the pair.
    _secondClick(time, x, y) {
        const settings = Clutter.Settings.get_default();
        const first = this._lastPrimary;
        const second = first !== null && time - first.time <= settings.double_click_time &&
            Math.abs(x - first.x) <= settings.double_click_distance &&
            Math.abs(y - first.y) <= settings.double_click_distance;
        this._lastPrimary = second ? null : {time, x, y};
        return second;
    }

    _openMenu(items, x, y) {
        this._closeMenu();
        const anchor = new St.Widget({x, y, width: 1, height: 1});
        Main.uiGroup.add_child(anchor);
        const menu = new PopupMenu.PopupMenu(anchor, 0.0, St.Side.TOP);
        menu.actor.name = 'hovra-menu';
        Main.uiGroup.add_child(menu.actor);
        const manager = new PopupMenu.PopupMenuManager(anchor);
        manager.addMenu(menu);
        let chosen = -1;
        items.forEach((text, index) => menu.addAction(text, () => {
            chosen = index;
        }));
        menu.connect('open-state-changed', (m, open) => {
            if (open)
                return;
            // The item's own handler runs before the menu closes.
            this._call('MenuClosed', new GLib.Variant('(i)', [chosen]));
            if (this._menu && this._menu.menu === menu)
                this._menu = null;
            GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
                menu.destroy();
                anchor.destroy();
                return GLib.SOURCE_REMOVE;
            });
        });
        this._menu = {menu, anchor, manager};
        menu.open(false);
    }

    _closeMenu() {
        if (this._menu)
            this._menu.menu.close(false);
    }
}
