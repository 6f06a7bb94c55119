'''dbusmock template: the desktop portal's Inhibit interface.

Each Inhibit call returns a new request handle and is recorded until Close is called on that
handle; ListInhibitions on the mock interface returns the flags and reason of each live one.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Inhibit'
SYSTEM_BUS = False

REQUEST_IFACE = 'org.freedesktop.portal.Request'


def load(mock, _parameters):
    mockobject.inhibitions = {}
    mockobject.next_request = 0
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(3))


@dbus.service.method(MAIN_IFACE, in_signature='sua{sv}', out_signature='o')
def Inhibit(self, _window, flags, options):
    mockobject.next_request += 1
    path = f'{MAIN_OBJ}/request/mock/r{mockobject.next_request}'
    mockobject.inhibitions[path] = (dbus.UInt32(flags), dbus.String(options.get('reason', '')))
    self.AddObject(path, REQUEST_IFACE, {}, [
        ('Close', '', '', 'inhibitions.pop(self.path, None)'),
    ])
    return dbus.ObjectPath(path)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(us)')
def ListInhibitions(_self):
    return dbus.Array(list(mockobject.inhibitions.values()), signature='(us)')
