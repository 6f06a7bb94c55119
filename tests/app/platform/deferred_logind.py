'''dbusmock template: logind whose Inhibit answers only when told to.

Everything else is dbusmock's logind template. Inhibit calls are held unanswered until
AnswerInhibit() on the mock interface answers all of them as the logind template would, so a
test can check that its caller goes on without the answer and what it does with a late one.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject
from dbusmock.templates import logind
# The mock serves every D-Bus method it finds in this module, imported ones too.
from dbusmock.templates.logind import ListInhibitors  # noqa: F401

BUS_NAME = logind.BUS_NAME
MAIN_OBJ = logind.MAIN_OBJ
MAIN_IFACE = logind.MAIN_IFACE
SYSTEM_BUS = True


def load(mock, parameters):
    logind.load(mock, parameters)
    mockobject.held_inhibits = []


@dbus.service.method(MAIN_IFACE, in_signature='ssss', out_signature='h',
                     async_callbacks=('answer', 'fail'))
def Inhibit(self, what, who, why, mode, answer, fail):
    mockobject.held_inhibits.append((self, (what, who, why, mode), answer))


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='u')
def AnswerInhibit(_self):
    held = mockobject.held_inhibits
    mockobject.held_inhibits = []
    for obj, args, answer in held:
        answer(logind.Inhibit(obj, *args))
    return dbus.UInt32(len(held))
