// A test window of a known title: gjs test-window.js <3|4> <title> <header|plain>
// With a header bar it prints, once shown, where GTK put its close button:
//   close <x> <y> <width> <height> <frame|buffer>
// relative to the window's visible frame (GTK 4) or to its whole surface, shadows included
// (GTK 3).
const [version, title, mode] = ARGV;
imports.gi.versions.Gtk = version === '3' ? '3.0' : '4.0';
const {Gtk, GLib} = imports.gi;
const gtk3 = version === '3';

function closeButton(widget) {
    if (widget instanceof Gtk.Button && widget.get_style_context().has_class('close'))
        return widget;
    const children = [];
    if (gtk3) {
        if (widget.forall)
            widget.forall(child => children.push(child));
    } else {
        for (let child = widget.get_first_child(); child; child = child.get_next_sibling())
            children.push(child);
    }
    for (const child of children) {
        const found = closeButton(child);
        if (found)
            return found;
    }
    return null;
}

function report(window) {
    const button = closeButton(window);
    if (!button)
        return false;
    if (gtk3) {
        const allocation = button.get_allocation();
        const [, x, y] = button.translate_coordinates(window, 0, 0);
        if (allocation.width <= 1)
            return false;
        print(`close ${x} ${y} ${allocation.width} ${allocation.height} buffer`);
    } else {
        const [ok, bounds] = button.compute_bounds(window);
        if (!ok || bounds.get_width() <= 1)
            return false;
        print(`close ${bounds.get_x()} ${bounds.get_y()} ${bounds.get_width()} ` +
            `${bounds.get_height()} frame`);
    }
    return true;
}

const app = new Gtk.Application({
    application_id: `org.hovra.TestWindow${version}${GLib.random_int_range(0, 1e9)}`,
});
app.connect('activate', () => {
    const window = new Gtk.ApplicationWindow({
        application: app, title, default_width: 500, default_height: 300,
    });
    if (mode === 'header') {
        const bar = gtk3 ? new Gtk.HeaderBar({show_close_button: true, title})
            : new Gtk.HeaderBar();
        window.set_titlebar(bar);
    }
    if (gtk3)
        window.show_all();
    else
        window.present();
    if (mode === 'header') {
        GLib.timeout_add(GLib.PRIORITY_DEFAULT, 50, () => !report(window));
    }
});
app.run([]);
