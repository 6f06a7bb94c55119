#pragma once

#include "platform/SaveChooser.h"

#include <QByteArray>
#include <QPalette>

#include <optional>
#include <variant>

namespace skelvane::SaveRequestMessage {

// What the save dialog's child program is asked to show, and in which colours.
struct DialogRequest {
    SaveRequest request;
    QPalette palette;
};

// One line of JSON, ended by a newline, that the child reads from its standard input. Not its
// arguments: a platform plugin takes options of its own from those (xcb: -name, -title, ...).
QByteArray encode(const SaveRequest& request, const QPalette& palette);

// The request of one line (without its newline), or why it cannot be shown.
std::variant<DialogRequest, QString> decode(const QByteArray& line);

} // namespace skelvane::SaveRequestMessage
