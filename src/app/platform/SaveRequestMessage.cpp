/*
 * Turns a save request and a palette into one line of JSON and back. Both directions must agree on
 * the keys, and they take the palette's group and role names from Qt's meta-enums, so no enum
 * numbers travel. decode() gives either a whole request or a sentence about the first check that
 * failed. It is strict about the request but lenient about the palette, whose missing or unusable
 * entries are passed over.
 */
#include "platform/SaveRequestMessage.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

namespace skelvane::SaveRequestMessage {

namespace {

// The groups that hold colours of their own; the enum also has values such as All and Current,
// which do not. Writing and reading both walk this list.
constexpr QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive,
                                           QPalette::Disabled};

// {"Active": {"Window": "#ff323232", ...}, ...}: every role of every group, by name.
QJsonObject paletteObject(const QPalette& palette) {
    const QMetaEnum groupNames = QMetaEnum::fromType<QPalette::ColorGroup>();
    const QMetaEnum roleNames = QMetaEnum::fromType<QPalette::ColorRole>();
    QJsonObject object;
    for (const QPalette::ColorGroup group : groups) {
        QJsonObject roles;
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // HexArgb keeps the alpha: black with alpha 128 travels as "#80000000", where the
            // default form would give "#000000".
            roles.insert(QString::fromLatin1(roleNames.valueToKey(role)),
                         palette.color(group, QPalette::ColorRole(role)).name(QColor::HexArgb));
        }
        object.insert(QString::fromLatin1(groupNames.valueToKey(group)), roles);
    }
    return object;
}

// Roles left out keep the child's own colours.
QPalette paletteFrom(const QJsonObject& object) {
    const QMetaEnum groupNames = QMetaEnum::fromType<QPalette::ColorGroup>();
    const QMetaEnum roleNames = QMetaEnum::fromType<QPalette::ColorRole>();
    QPalette palette;
    for (const QPalette::ColorGroup group : groups) {
        // A missing group, or one that is not an object, becomes an empty object, and the loop
        // below does nothing.
        const QJsonObject roles =
            object.value(QString::fromLatin1(groupNames.valueToKey(group))).toObject();
        for (auto it = roles.begin(); it != roles.end(); ++it) {
            bool known = false;
            const int role = roleNames.keyToValue(it.key().toLatin1().constData(), &known);
            const QColor colour = QColor::fromString(it.value().toString());
            // An unknown role name or a text that is no colour costs only its own entry.
            if (known && colour.isValid()) {
                palette.setColor(group, QPalette::ColorRole(role), colour);
            }
        }
    }
    return palette;
}

QJsonArray array(const QStringList& texts) {
    return QJsonArray::fromStringList(texts);
}

// One item that is not a text rejects the whole list: leaving it out would shift the later items
// against the selected index and the parallel list.
std::optional<QStringList> texts(const QJsonValue& value) {
    if (!value.isArray()) {
        return std::nullopt;
    }
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) {
            return std::nullopt;
        }
        list.append(item.toString());
    }
    return list;
}

} // namespace

QByteArray encode(const SaveRequest& request, const QPalette& palette) {
    const QJsonObject object{
        {QStringLiteral("title"), request.title},
        {QStringLiteral("accept"), request.acceptLabel},
        {QStringLiteral("folder"), request.folder},
        {QStringLiteral("filter"), request.filterName},
        {QStringLiteral("suffix"), request.suffix},
        {QStringLiteral("choiceLabel"), request.choiceLabel},
        {QStringLiteral("choices"), array(request.choices)},
        {QStringLiteral("names"), array(request.names)},
        {QStringLiteral("selected"), request.selected},
        {QStringLiteral("checkLabel"), request.checkLabel},
        {QStringLiteral("checked"), request.checked},
        {QStringLiteral("palette"), paletteObject(palette)},
    };
    // Compact JSON has no line breaks, and one inside a text is written as an escape, so the
    // newline added here is the only one and marks the end.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::variant<DialogRequest, QString> decode(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (!document.isObject()) {
        // Input such as [1] parses without an error yet is no object, so the two failures get
        // different sentences.
        return error.error == QJsonParseError::NoError
                   ? QStringLiteral("the request is not a JSON object")
                   : QStringLiteral("the request is not JSON: ") + error.errorString();
    }
    const QJsonObject object = document.object();
    for (const char* key :
         {"title", "accept", "folder", "filter", "suffix", "choiceLabel", "checkLabel"}) {
        // A missing key gives an undefined value, which fails this test like a number would. An
        // empty text passes.
        if (!object.value(QLatin1String(key)).isString()) {
            return QStringLiteral("the request has no text \"%1\"").arg(QLatin1String(key));
        }
    }
    const auto choices = texts(object.value(QStringLiteral("choices")));
    const auto names = texts(object.value(QStringLiteral("names")));
    const QJsonValue selected = object.value(QStringLiteral("selected"));
    const QJsonValue checked = object.value(QStringLiteral("checked"));
    if (!choices || !names || choices->size() != names->size()) {
        return QStringLiteral("the request needs as many names as choices");
    }
    // JSON numbers are doubles. For 1.5, toInt(-1) gives -1, which differs from 1.5, so it is
    // refused; a real -1 passes that comparison and falls to the next. With two choices, 0 and 1
    // pass and 2 does not. With empty lists no index passes, so an accepted request has at least
    // one choice.
    if (!selected.isDouble() || selected.toInt(-1) != selected.toDouble() || selected.toInt() < 0 ||
        selected.toInt() >= choices->size()) {
        return QStringLiteral("the request's selected choice is not one of its choices");
    }
    // toBool() alone would quietly read a missing or mistyped value as false.
    if (!checked.isBool()) {
        return QStringLiteral("the request has no \"checked\" true or false");
    }
    // The values are matched to SaveRequest's members by position. Most neighbours are texts, so a
    // changed member order would still compile and mix them up.
    DialogRequest decoded{{object.value(QStringLiteral("title")).toString(),
                           object.value(QStringLiteral("accept")).toString(),
                           object.value(QStringLiteral("folder")).toString(),
                           object.value(QStringLiteral("filter")).toString(),
                           object.value(QStringLiteral("suffix")).toString(),
                           object.value(QStringLiteral("choiceLabel")).toString(), *choices, *names,
                           selected.toInt(), object.value(QStringLiteral("checkLabel")).toString(),
                           checked.toBool()},
                          paletteFrom(object.value(QStringLiteral("palette")).toObject())};
    // The suffix is the one text that may not be empty.
    if (decoded.request.suffix.isEmpty()) {
        return QStringLiteral("the request has an empty suffix");
    }
    return decoded;
}

} // namespace skelvane::SaveRequestMessage
