'''dbusmock template: the desktop portal's FileChooser, SaveFile only.

Like a real portal's dialog it lists the folder it is asked to show and reads each file there
(as a dialog does for icons and types), in its own process. It then answers on the request object
with the answer set by SetAnswer(u response, s uri, a(ss) choices) (by default: cancelled), or
answers the call itself with the D-Bus error set by SetError(s name, s message).
LastRequest() returns the title, the proposed name, the folder, and for each offered choice
"id|label|initial|item labels joined by |".
'''

import os

import dbus
from gi.repository import GLib

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.FileChooser'
SYSTEM_BUS = False

REQUEST_IFACE = 'org.freedesktop.portal.Request'


def load(mock, _parameters):
    mockobject.answer = (dbus.UInt32(1), '', [])
    mockobject.last_request = []
    mockobject.error = None
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(3))


def read_folder(folder):
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, 'rb') as f:
                f.read(4096)


@dbus.service.method(MAIN_IFACE, in_signature='ssa{sv}', out_signature='o',
                     sender_keyword='sender')
def SaveFile(self, _window, title, options, sender):
    folder = bytes(options.get('current_folder', b'')).rstrip(b'\0').decode()
    choices = ['|'.join([str(c[0]), str(c[1]), str(c[3])] + [str(i[1]) for i in c[2]])
               for c in options.get('choices', [])]
    mockobject.last_request = [str(title), str(options.get('current_name', '')), folder] + choices
    if folder:
        read_folder(folder)
    if mockobject.error:
        raise dbus.exceptions.DBusException(mockobject.error[1], name=mockobject.error[0])
    token = str(options.get('handle_token', 'x'))
    path = f'{MAIN_OBJ}/request/{sender[1:].replace(".", "_")}/{token}'
    self.AddObject(path, REQUEST_IFACE, {}, [('Close', '', '', '')])
    request = mockobject.objects[path]
    response, uri, chosen = mockobject.answer
    results = {'choices': dbus.Array([dbus.Struct(c, signature='ss') for c in chosen],
                                     signature='(ss)')}
    if uri:
        results['uris'] = dbus.Array([uri], signature='s')

    def answer():
        request.EmitSignal(REQUEST_IFACE, 'Response', 'ua{sv}',
                           [dbus.UInt32(response), dbus.Dictionary(results, signature='sv')])
        return False
    GLib.timeout_add(50, answer)
    return dbus.ObjectPath(path)


@dbus.service.method(MOCK_IFACE, in_signature='usa(ss)', out_signature='')
def SetAnswer(_self, response, uri, choices):
    mockobject.answer = (dbus.UInt32(response), str(uri), [(str(a), str(b)) for a, b in choices])


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def SetError(_self, name, message):
    mockobject.error = (str(name), str(message))


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def LastRequest(_self):
    return dbus.Array(mockobject.last_request, signature='s')
