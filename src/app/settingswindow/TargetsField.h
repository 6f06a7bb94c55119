#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace skelvane {

class AppSettings;

// The internet addresses field of the Monitoring tab: the text as typed, stored only by commit()
// once it holds at least one valid address, and the outcome of the last commit. Made with the
// settings window and kept as long as it, so the text and the message survive closing it.
class TargetsField final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    // Empty while there is no message.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY messageChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)

public:
    // The text starts as the stored targets joined by ", ".
    explicit TargetsField(AppSettings& settings, QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The default targets joined by ", ".
    static QString placeholder();
    QString message() const { return m_message; }
    bool messageIsError() const { return m_messageIsError; }
    // The text differs in any way from the stored targets joined by ", ".
    bool hasChanges() const;

    // Stores the valid addresses of the text and shows them in the stored form, or, when there
    // are none, stores nothing, keeps the text and says what is needed.
    Q_INVOKABLE void commit();
    // Puts the default targets in the field and commits them.
    Q_INVOKABLE void useDefaults();

Q_SIGNALS:
    void textChanged();
    void messageChanged();
    void hasChangesChanged();

private:
    void setMessage(std::string_view message, bool isError);

    AppSettings& m_settings;
    QString m_text;
    QString m_message;
    bool m_messageIsError = false;
};

} // namespace skelvane
