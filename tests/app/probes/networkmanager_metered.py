'''dbusmock template: NetworkManager's main object with its Metered property.

The parameter "Metered" (an NMMetered number, 0 when absent) is the value it starts with; the
standard Properties.Set changes it and announces the change with PropertiesChanged.
'''

import dbus

BUS_NAME = 'org.freedesktop.NetworkManager'
MAIN_OBJ = '/org/freedesktop/NetworkManager'
MAIN_IFACE = 'org.freedesktop.NetworkManager'
SYSTEM_BUS = True


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {
        'Metered': dbus.UInt32(parameters.get('Metered', 0)),
        'State': dbus.UInt32(70),
    })
