'''dbusmock template: the desktop portal's Settings interface, with the appearance color-scheme.

Parameters: "color-scheme", the setting's value (left unset when absent: reading it fails with
NotFound, as with a portal that has no preference to offer), and "version", 1 for a portal
that knows only Read (whose value is wrapped in one variant more), else 2. SetColorScheme(u) on
the mock interface changes the value and announces it with SettingChanged.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Settings'
SYSTEM_BUS = False

APPEARANCE = 'org.freedesktop.appearance'
COLOR_SCHEME = 'color-scheme'


def load(mock, parameters):
    mockobject.settings_version = int(parameters.get('version', 2))
    mockobject.color_scheme = parameters.get(COLOR_SCHEME)
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(mockobject.settings_version))


def lookup(namespace, key):
    if namespace != APPEARANCE or key != COLOR_SCHEME or mockobject.color_scheme is None:
        raise dbus.exceptions.DBusException('Requested setting not found',
                                            name='org.freedesktop.portal.Error.NotFound')
    return dbus.UInt32(mockobject.color_scheme)


@dbus.service.method(MAIN_IFACE, in_signature='ss', out_signature='v')
def ReadOne(_self, namespace, key):
    if mockobject.settings_version < 2:
        raise dbus.exceptions.DBusException('No such method ReadOne',
                                            name='org.freedesktop.DBus.Error.UnknownMethod')
    return lookup(namespace, key)


@dbus.service.method(MAIN_IFACE, in_signature='ss', out_signature='v')
def Read(_self, namespace, key):
    return dbus.UInt32(lookup(namespace, key), variant_level=2)


@dbus.service.method(MOCK_IFACE, in_signature='u', out_signature='')
def SetColorScheme(self, value):
    mockobject.color_scheme = value
    self.EmitSignal(MAIN_IFACE, 'SettingChanged', 'ssv',
                    [APPEARANCE, COLOR_SCHEME, dbus.UInt32(value, variant_level=1)])
