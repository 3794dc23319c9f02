"""The desktop side of a tray icon and of notices, on the test's private session bus.

A StatusNotifierWatcher that also says a tray host is there, so the program under test shows
its icon as a StatusNotifierItem and registers it here; and a notification service
(org.freedesktop.Notifications) that keeps every notice it is sent. Both answer on a thread of
their own. The test then reads the item's tool tip, reads and clicks its menu
(com.canonical.dbusmenu), and draws the menu as a picture.
"""

import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
from PIL import Image, ImageDraw, ImageFont  # noqa: E402

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
NOTIFICATIONS_NAME = "org.freedesktop.Notifications"
NOTIFICATIONS_PATH = "/org/freedesktop/Notifications"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"
DEFAULT_ITEM_PATH = "/StatusNotifierItem"

INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg name="app_name" type="s" direction="in"/>
      <arg name="replaces_id" type="u" direction="in"/>
      <arg name="app_icon" type="s" direction="in"/>
      <arg name="summary" type="s" direction="in"/>
      <arg name="body" type="s" direction="in"/>
      <arg name="actions" type="as" direction="in"/>
      <arg name="hints" type="a{sv}" direction="in"/>
      <arg name="expire_timeout" type="i" direction="in"/>
      <arg name="id" type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg name="id" type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg name="capabilities" type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg name="name" type="s" direction="out"/>
      <arg name="vendor" type="s" direction="out"/>
      <arg name="version" type="s" direction="out"/>
      <arg name="spec_version" type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>""")


class TrayHost:
    """Owns the watcher's and the notification service's names until stopped."""

    def __init__(self):
        self._lock = threading.Lock()
        self._items = []  # (bus name, object path), latest last
        self._notices = []  # (application, summary, body)
        self._context = GLib.MainContext.new()
        self._loop = GLib.MainLoop.new(self._context, False)
        self._ready = threading.Event()
        self._failure = None
        address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None)
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()
        self._ready.wait(10)
        if not self._ready.is_set() or self._failure:
            raise RuntimeError(f"the tray host did not start: {self._failure}")

    # -- the services --

    def _serve(self):
        self._context.push_thread_default()
        try:
            for name, path in [(WATCHER_NAME, WATCHER_PATH),
                               (NOTIFICATIONS_NAME, NOTIFICATIONS_PATH)]:
                self.connection.register_object(path, INTERFACES.lookup_interface(name),
                                                self._on_call, self._on_property, None)
                reply = self.connection.call_sync(
                    "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "RequestName", GLib.Variant("(su)", (name, 4)), GLib.VariantType("(u)"),
                    Gio.DBusCallFlags.NONE, 5000, None)
                if reply.unpack()[0] != 1:
                    raise RuntimeError(f"{name} is taken on this bus")
        except Exception as error:  # reported by the constructor
            self._failure = error
            self._ready.set()
            return
        self._ready.set()
        self._loop.run()
        self._context.pop_thread_default()

    def _on_call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = parameters.unpack()
            # Either a bus name (the item at the usual path) or a path on the caller's bus name.
            item = (sender, service) if service.startswith("/") else (service, DEFAULT_ITEM_PATH)
            with self._lock:
                self._items.append(item)
            connection.emit_signal(None, WATCHER_PATH, WATCHER_NAME,
                                   "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (item[0] + item[1],)))
            invocation.return_value(None)
        elif method == "RegisterStatusNotifierHost":
            invocation.return_value(None)
        elif method == "Notify":
            application, _, _, summary, body, *_ = parameters.unpack()
            with self._lock:
                self._notices.append((application, summary, body))
                number = len(self._notices)
            invocation.return_value(GLib.Variant("(u)", (number,)))
        elif method == "CloseNotification":
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("tray-host", "tamrel-tests", "1",
                                                            "1.2")))
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def _on_property(self, connection, sender, path, interface, name):
        with self._lock:
            items = [bus + item_path for bus, item_path in self._items]
        return {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
                "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
                "ProtocolVersion": GLib.Variant("i", 0)}.get(name)

    def stop(self):
        self._loop.quit()
        self._thread.join(5)
        self.connection.close_sync(None)

    # -- what it was told --

    def notices(self):
        with self._lock:
            return list(self._notices)

    def latest_item(self):
        """The item registered last, as (bus name, object path), or None."""
        with self._lock:
            return self._items[-1] if self._items else None

    # -- the item --

    def _call(self, item, path, interface, method, arguments, reply_type):
        reply = self.connection.call_sync(item[0], path, interface, method, arguments,
                                          GLib.VariantType(reply_type), Gio.DBusCallFlags.NONE,
                                          5000, None)
        return reply.unpack()

    def _property(self, item, name):
        (value,) = self._call(item, item[1], "org.freedesktop.DBus.Properties", "Get",
                              GLib.Variant("(ss)", (ITEM_INTERFACE, name)), "(v)")
        return value

    def tool_tip(self, item):
        """The title of the item's tool tip."""
        _, _, title, _ = self._property(item, "ToolTip")
        return title

    def menu_layout(self, item):
        """The item's whole menu: nested dicts with id, the properties and the children."""
        path = self._property(item, "Menu")
        self._call(item, path, MENU_INTERFACE, "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")
        _, root = self._call(item, path, MENU_INTERFACE, "GetLayout",
                             GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")

        def node(entry):
            number, properties, children = entry
            return {"id": number, **properties, "children": [node(child) for child in children]}

        return node(root)

    def click(self, item, entry):
        path = self._property(item, "Menu")
        self._call(item, path, MENU_INTERFACE, "Event",
                   GLib.Variant("(isvu)", (entry["id"], "clicked", GLib.Variant("i", 0),
                                           int(time.time()) & 0xFFFFFFFF)), "()")


def find_entry(layout, label):
    """The menu entry whose label, without mnemonic marks, is `label`; None if there is none."""
    if layout.get("label", "").replace("_", "") == label:
        return layout
    for child in layout["children"]:
        found = find_entry(child, label)
        if found is not None:
            return found
    return None


def draw_menu(layout, path):
    """Draws the menu as a desktop would list it: entries in order, submenus indented under
    theirs, disabled ones grey, a radio mark for choices, a line for each separator."""
    try:
        font = ImageFont.truetype(
            "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", 16)
    except OSError:
        font = ImageFont.load_default()
    rows = []

    def walk(entry, depth):
        for child in entry["children"]:
            if not child.get("visible", True):
                continue
            rows.append((child, depth))
            if child["children"]:
                walk(child, depth + 1)

    walk(layout, 0)
    row_height, width = 30, 420
    image = Image.new("RGB", (width, 16 + row_height * len(rows)), (36, 40, 52))
    draw = ImageDraw.Draw(image)
    y = 8
    for entry, depth in rows:
        x = 16 + 28 * depth
        if entry.get("type") == "separator":
            draw.line([(x, y + row_height // 2), (width - 16, y + row_height // 2)],
                      fill=(90, 96, 112), width=1)
        else:
            enabled = entry.get("enabled", True)
            colour = (236, 240, 248) if enabled else (120, 126, 140)
            if entry.get("toggle-type") == "radio":
                box = [x, y + 8, x + 14, y + 22]
                draw.ellipse(box, outline=colour, width=2)
                if entry.get("toggle-state") == 1:
                    draw.ellipse([x + 4, y + 12, x + 10, y + 18], fill=colour)
            label = entry.get("label", "").replace("_", "")
            if entry["children"]:
                label += "  >"
            draw.text((x + 24, y + 5), label, fill=colour, font=font)
        y += row_height
    image.save(path)
